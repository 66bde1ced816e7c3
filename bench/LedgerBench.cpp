/*
 * Measures what the ledger costs, each time as two series of times for comparable work.
 * measureLedger() copies the program folder's database twice, takes the ledger out of one copy,
 * and times adds and renewals on both; then it times the program building the ledger on fresh
 * copies against the engine inserting the same entries. measureLedgerExport() times the .xlsx and
 * CSV exports against the engine reading the same rows, and notes the peak memory of each export.
 * Copying, opening and warm-up passes are kept outside the stopwatches, and a step found to have
 * failed ends the process through ledgerFail().
 */
#include "LedgerBench.h"

#include "CustomerGenerator.h"
#include "Stopwatch.h"

#include "db/CustomerWrites.h"
#include "db/Database.h"
#include "db/LedgerEntries.h"
#include "db/SchemaUpgrade.h"
#include "db/ledger/CustomerEntries.h"
#include "db/renewals/Renewal.h"
#include "db/sqlcipher/FileSchema.h"
#include "db/sqlcipher/SqlCipherConnection.h"
#include "ledger/LedgerRows.h"
#include "os/Configuration.h"
#include "report/GridExport.h"

#include <FakeDialogs.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <malloc.h>

#include <sqlcipher/sqlite3.h>

namespace {

// Customers added per run: one add takes a few tens of microseconds.
constexpr int ledgerAddsPerRun = 1000;
constexpr int ledgerRenewalsPerRun = 100;

// Marked noreturn, so callers can go straight on with the object they have just checked, as
// asItIs() does with its connection.
[[noreturn]] void ledgerFail(const QString& message)
{
    std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(message));
    std::exit(1);
}

// A copy of the folder's file in a folder of its own, with the same set.ini.
QString copyOf(const QString& programFolder, const QTemporaryDir& into, const QString& name)
{
    // QFile::copy() does not overwrite, so `name` has to be new inside `into`, and `into` must
    // outlive any database opened on the copy, because the folder is removed with it.
    const QString folder = QDir(into.path()).filePath(name);
    QDir().mkpath(folder);
    // set.ini may be absent; when there is one it has to come along, as the copy's password is
    // read from it.
    const QString settings = Configuration::settingsFile(programFolder);
    if (!QFile::copy(QDir(programFolder).filePath(QStringLiteral("okdata.db")),
                     QDir(folder).filePath(QStringLiteral("okdata.db")))
        || (QFile::exists(settings) && !QFile::copy(settings, Configuration::settingsFile(folder))))
        ledgerFail(QStringLiteral("the database could not be copied"));
    return folder;
}

// The folder's database as a version before the ledger kept it: opened, the tables of the
// ledger's version and of those after it dropped, closed.
void makeOlder(const QString& folder)
{
    // open() brings the file up to date first, so the three tables are there to drop.
    // schema_version goes as well, so the file no longer carries a record of its version. To stay
    // without a ledger it has to be opened through asItIs() afterwards, since open() would bring
    // the tables back.
    Database database;
    if (!database.open(Configuration::load(folder), folder)
        || !database.execute({QStringLiteral("drop table sent_reminders"), {}})
        || !database.execute({QStringLiteral("drop table ledger_entries"), {}})
        || !database.execute({QStringLiteral("drop table schema_version"), {}}))
        ledgerFail(QStringLiteral("no copy without a ledger"));
}

// The folder's file attached as it is, nothing brought up to date: the program writing to a
// database of before the ledger.
std::unique_ptr<Database> asItIs(const QString& folder)
{
    // Database::open() would run the upgrade, so the connection is opened separately and handed to
    // the database, which owns it from then on.
    QString error;
    bool keyRejected = false;
    std::unique_ptr<SqlCipherConnection> connection =
        SqlCipherConnection::open(QDir(folder).filePath(QStringLiteral("okdata.db")),
                                  Configuration::load(folder).password, &error, &keyRejected);
    if (!connection)
        ledgerFail(error);
    auto database = std::make_unique<Database>();
    database->attach(std::move(connection));
    return database;
}

std::unique_ptr<Database> opened(const QString& folder)
{
    auto database = std::make_unique<Database>();
    if (!database->open(Configuration::load(folder), folder))
        ledgerFail(database->openError());
    return database;
}

// The customers are generated before the clock starts. The generator is passed by reference and
// moves on, so each call adds the next ones in the series, and each add is a write of its own.
double addCustomers(Database& database, CustomerGenerator& newcomers)
{
    QList<CustomerRecord> customers;
    for (int i = 0; i < ledgerAddsPerRun; ++i)
        customers << newcomers.next();
    const Stopwatch stopwatch;
    for (const CustomerRecord& customer : std::as_const(customers))
        if (!CustomerWrites(database).add(customer))
            ledgerFail(QStringLiteral("an add failed"));
    return stopwatch.milliseconds();
}

// Spreads the choice over the whole list: with 25000 customers the step is 250, giving numbers 1,
// 251 and so on to 24751. With fewer than 200 the step is 1, so the lowest numbers are taken.
// Numbers without a customer are skipped, so fewer than ledgerRenewalsPerRun may come back.
QList<CustomerRecord> chosenToRenew(Database& database, qint64 customers)
{
    QList<CustomerRecord> chosen;
    const qint64 step = std::max<qint64>(1, customers / ledgerRenewalsPerRun);
    for (qint64 bh = 1; chosen.size() < ledgerRenewalsPerRun && bh <= customers; bh += step) {
        const Recordset row = database.query(database.statements().selectCustomer(bh));
        if (!row.atEnd())
            chosen << Customers::record(row);
    }
    return chosen;
}

double renewCustomers(Database& database, qint64 customers)
{
    // Read anew before each timing, as the run before has changed these customers' records.
    const QList<CustomerRecord> chosen = chosenToRenew(database, customers);
    const Stopwatch stopwatch;
    if (!Renewal::renew(database, chosen, RenewalTerm()))
        ledgerFail(QStringLiteral("a renewal failed"));
    return stopwatch.milliseconds();
}

// The engine's side of the first building: the customers' columns read, then the same
// entries inserted with one prepared statement in one transaction.
double engineInsertsTheLedger(const QString& folder, const QList<LedgerEntry>& entries)
{
    sqlite3* db = nullptr;
    const QByteArray key = Configuration::load(folder).password.toUtf8();
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("okdata.db")));
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK
        || sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        ledgerFail(QStringLiteral("the engine could not open the copy"));
    const QByteArray insert =
        Statements(Dialect::Sqlite).insertLedgerEntry(LedgerEntry()).sql.toUtf8();
    const QByteArray select = "select bh, xm, ym, fl, bz, gmrq, dd, cb from khxx";
    const QList<QByteArray> texts = [] {
        QList<QByteArray> fixed;
        fixed << "purchase"
              << "someone@somewhere";
        return fixed;
    }();

    const Stopwatch stopwatch;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, select.constData(), -1, &read, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, insert.constData(), -1, &write, nullptr) == SQLITE_OK;
    qint64 rowsRead = 0;
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
        // The values are thrown away: asking for each of the eight selected columns makes the
        // engine deliver it, the reading the program has to do to build its entries.
        for (int column = 0; column < 8; ++column)
            sqlite3_column_text(read, column);
        ++rowsRead;
    }
    for (qsizetype i = 0; ok && i < entries.size(); ++i) {
        const LedgerEntry& e = entries[i];
        // These arrays are bound as SQLITE_STATIC, so they have to live until the row is stepped;
        // the step and reset in the same pass end their use before they go.
        const QByteArray day = e.receivedOn.toString(Qt::ISODate).toUtf8();
        const QByteArray to = e.periodTo.toString(Qt::ISODate).toUtf8();
        const QByteArray space = e.spaceType.toUtf8();
        const QByteArray host = e.hostName.toUtf8();
        const QByteArray domain = e.domain.toUtf8();
        const QByteArray time = "2027-01-04 08:00:00";
        sqlite3_bind_int64(write, 1, e.customerNumber);
        sqlite3_bind_text(write, 2, texts[0].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(write, 3, day.constData(), int(day.size()), SQLITE_STATIC);
        sqlite3_bind_int64(write, 4, e.amountCents);
        sqlite3_bind_int64(write, 5, e.costCents);
        sqlite3_bind_text(write, 6, day.constData(), int(day.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 7, to.constData(), int(to.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 8, space.constData(), int(space.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 9, host.constData(), int(host.size()), SQLITE_STATIC);
        sqlite3_bind_text(write, 10, domain.constData(), int(domain.size()), SQLITE_STATIC);
        sqlite3_bind_null(write, 11);
        sqlite3_bind_int64(write, 12, 1);
        sqlite3_bind_null(write, 13);
        sqlite3_bind_null(write, 14);
        sqlite3_bind_null(write, 15);
        sqlite3_bind_text(write, 16, texts[1].constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(write, 17, time.constData(), int(time.size()), SQLITE_STATIC);
        ok = sqlite3_step(write) == SQLITE_DONE && sqlite3_reset(write) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double milliseconds = stopwatch.milliseconds();
    // Statements are finalized before the close, since sqlite3_close() refuses while any are left.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
    // The upgrade is expected to make one entry per customer, so the rows read must equal the
    // entries inserted: 5000 customers with 4999 entries would stop the run.
    if (!ok || rowsRead != entries.size())
        ledgerFail(QStringLiteral("the engine could not insert the ledger"));
    return milliseconds;
}

// The engine's side of the export: every entry read with one prepared select, each column as
// its text, in the order the export writes them.
double engineReadsTheLedger(const QString& folder, qint64 expected)
{
    sqlite3* db = nullptr;
    const QByteArray key = Configuration::load(folder).password.toUtf8();
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("okdata.db")));
    // The key is derived at the first read: done before the clock starts, as the program's
    // database is open before its export.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK
        || sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        ledgerFail(QStringLiteral("the engine could not open the file"));
    const QByteArray select = Statements(Dialect::Sqlite).selectLedgerEntries().sql.toUtf8();
    const Stopwatch stopwatch;
    sqlite3_stmt* read = nullptr;
    qint64 rows = 0;
    if (sqlite3_prepare_v2(db, select.constData(), -1, &read, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column)
                sqlite3_column_text(read, column);
            ++rows;
        }
    }
    const double milliseconds = stopwatch.milliseconds();
    sqlite3_finalize(read);
    sqlite3_close(db);
    // A step that fails ends the loop just as the last row does; comparing with the expected
    // number tells the two apart.
    if (rows != expected)
        ledgerFail(QStringLiteral("the engine read %1 entries, not %2").arg(rows).arg(expected));
    return milliseconds;
}

// The highest resident memory since the last call, in KiB: what was freed is given back to the
// system and the kernel's high-water mark set back to the memory in use now, so that each
// export's peak is its own.
qint64 peakSinceLastLook()
{
    // A line such as `VmHWM:   20480 kB` gives 20480. The file is read whole, as files in /proc
    // report a size of zero. When it cannot be opened the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    // Trimming comes before the reset: freed memory still held by the allocator would otherwise
    // count as in use and raise the next peak.
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    return peak;
}

// Does no division: it keeps the two medians side by side, the first series in the program's place
// and the second in the engine's, even when the second is the program without a ledger. The peak
// is 0 until a caller sets it.
Measurement ratio(const QString& operation, qint64 customers, qint64 rows,
                  const QList<double>& program, const QList<double>& engine)
{
    Measurement measurement{operation, customers, rows, median(program), median(engine), -1, 0};
    return measurement;
}

} // namespace

QList<Measurement> measureLedger(const QString& programFolder, int runs)
{
    QTemporaryDir copies;
    // The writes below go to copies, so the caller's database stays as it is.
    const QString withLedger = copyOf(programFolder, copies, QStringLiteral("with"));
    const QString without = copyOf(programFolder, copies, QStringLiteral("without"));
    makeOlder(without);
    std::unique_ptr<Database> keeping = opened(withLedger);
    std::unique_ptr<Database> older = asItIs(without);
    // Guards the comparison: if both copies kept a ledger, or neither did, the ratio would say
    // nothing about its cost.
    if (!keeping->keepsLedger() || older->keepsLedger())
        ledgerFail(QStringLiteral("the copies are not of the versions meant"));
    // Counted once, before any add: chosenToRenew() then picks the same numbers in each run and on
    // both copies, and newcomers are not among them.
    const qint64 customers = keeping->count(keeping->statements().countCustomers()).value_or(0);

    QList<double> addWith, addWithout, renewWith, renewWithout;
    // A seed other than the default, so that the newcomers do not repeat the list made with it.
    CustomerGenerator newcomers(CustomerGenerator::defaultSeed + 2);
    // Once untimed on each: the first writes read the pages they touch into the cache, which
    // the ratio is not about.
    addCustomers(*keeping, newcomers);
    addCustomers(*older, newcomers);
    renewCustomers(*keeping, customers);
    renewCustomers(*older, customers);
    // The two copies take turns within each run, so a machine that slows down meanwhile affects
    // both series. Both also grow by 1000 customers a run.
    for (int run = 0; run < runs; ++run) {
        addWith << addCustomers(*keeping, newcomers);
        addWithout << addCustomers(*older, newcomers);
        renewWith << renewCustomers(*keeping, customers);
        renewWithout << renewCustomers(*older, customers);
    }
    QList<Measurement> results;
    results << ratio(QStringLiteral("add %1 customers, each with its 新购 entry ÷ without it")
                         .arg(ledgerAddsPerRun),
                     customers, ledgerAddsPerRun, addWith, addWithout);
    results << ratio(QStringLiteral("renew %1 customers with their 续费 entries ÷ without them")
                         .arg(ledgerRenewalsPerRun),
                     customers, ledgerRenewalsPerRun, renewWith, renewWithout);
    // Closed before the next copies are taken, as only okdata.db itself is copied and an open
    // connection may hold changes elsewhere. The older copy now has the newcomers too: (runs + 1)
    // × 1000 of them, 6000 for five runs.
    keeping.reset();
    older.reset();

    QList<double> building, inserting;
    qint64 entries = 0;
    for (int run = 0; run < runs; ++run) {
        // The ledger can be built only once per file, so each run starts from fresh copies, one
        // for each side.
        QTemporaryDir folders;
        const QString program = copyOf(without, folders, QStringLiteral("program"));
        const QString engine = copyOf(without, folders, QStringLiteral("engine"));
        std::unique_ptr<Database> database = asItIs(program);
        const Stopwatch stopwatch;
        const SchemaUpgrade::Outcome upgrade = SchemaUpgrade::run(*database);
        building << stopwatch.milliseconds();
        if (!upgrade.upgraded)
            ledgerFail(QStringLiteral("the ledger was not built: ") + upgrade.error);
        entries = database->count(database->statements().countLedgerEntries()).value_or(0);
        // The engine gets the entries the program made, and the ledger's table made for it.
        QList<LedgerEntry> made;
        Recordset rows = database->query(database->statements().selectLedgerEntries());
        const LedgerEntries::Columns columns(rows);
        for (; !rows.atEnd(); rows.next())
            made << LedgerEntries::entry(rows, columns);
        rows.close();
        database.reset();
        {
            // The block closes this connection before the engine opens the file. The table is made
            // outside the engine's time, so that side covers only reading and inserting.
            std::unique_ptr<Database> target = asItIs(engine);
            for (const QString& statement : FileSchema::statementsOf({LedgerEntries::table()}))
                if (!target->execute({statement, {}}))
                    ledgerFail(QStringLiteral("no ledger table for the engine"));
        }
        inserting << engineInsertsTheLedger(engine, made);
    }
    results << ratio(QStringLiteral("building the ledger of the list (first open) ÷ the engine "
                                    "inserting the same rows, one prepared insert"),
                     entries, entries, building, inserting);
    return results;
}

QList<Measurement> measureLedgerExport(const QString& programFolder, int runs)
{
    std::unique_ptr<Database> database = opened(programFolder);
    const qint64 entries = database->count(database->statements().countLedgerEntries()).value_or(0);
    const qint64 customers = database->count(database->statements().countCustomers()).value_or(0);
    QTemporaryDir into;
    FakeDialogs dialogs;
    LedgerRows rows(*database);
    const GridExport exporting(rows, nullptr, dialogs, into.path());
    const QString workbook = QDir(into.path()).filePath(QStringLiteral("账目.xlsx"));
    const QString csv = QDir(into.path()).filePath(QStringLiteral("账目.csv"));

    QList<double> xlsxTimes, csvTimes, engineTimes;
    qint64 xlsxPeak = 0, csvPeak = 0;
    // Once untimed: the first read brings the file's pages into the cache.
    engineReadsTheLedger(programFolder, entries);
    for (int run = 0; run < runs; ++run) {
        // Called for its reset: the peak so far, which includes setting up, is dropped.
        peakSinceLastLook();
        const Stopwatch xlsxClock;
        QString failure =
            exporting.writeXlsx(workbook, QStringLiteral("账目"), LedgerRows::numberColumns());
        xlsxTimes << xlsxClock.milliseconds();
        // Read after the clock has been, and resets the mark again, so the CSV export's peak does
        // not include the workbook's.
        xlsxPeak = std::max(xlsxPeak, peakSinceLastLook());
        const Stopwatch csvClock;
        if (failure.isEmpty())
            failure = exporting.writeCsv(csv);
        csvTimes << csvClock.milliseconds();
        csvPeak = std::max(csvPeak, peakSinceLastLook());
        if (!failure.isEmpty())
            ledgerFail(failure);
        engineTimes << engineReadsTheLedger(programFolder, entries);
    }
    Measurement toXlsx = ratio(QStringLiteral("export the whole ledger (导出账目) to .xlsx ÷ the "
                                              "engine reading the same rows"),
                               customers, entries, xlsxTimes, engineTimes);
    // The highest peak of all the runs, while the times are medians. It is the memory of the whole
    // process, not of the export alone.
    toXlsx.peakKiB = xlsxPeak;
    Measurement toCsv = ratio(QStringLiteral("export the whole ledger (导出账目) to CSV ÷ the "
                                             "engine reading the same rows"),
                              customers, entries, csvTimes, engineTimes);
    toCsv.peakKiB = csvPeak;
    return {toXlsx, toCsv};
}
