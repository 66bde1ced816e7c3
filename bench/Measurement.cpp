#include "Measurement.h"

#include "CustomerGenerator.h"
#include "EngineBench.h"
#include "OdbcBlockSession.h"
#include "ProgramBench.h"
#include "Psql.h"
#include "SqliteSession.h"
#include "Stopwatch.h"

#include "OldFormatFile.h"

#include "LedgerBench.h"
#include "db/Database.h"
#include "db/renewals/DueList.h"
#include "db/safety/DatabaseBackup.h"
#include "db/safety/DatabaseRekey.h"
#include "db/safety/DatabaseRestore.h"
#include "db/sqlcipher/DatabaseUpgrade.h"
#include "os/Configuration.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// The database file copied into the folder, as the file the next run works on.
QString copyInto(const QTemporaryDir& folder, const QString& databaseFile)
{
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("okdata.db"));
    return QFile::copy(databaseFile, copy) ? copy : QString();
}

// What the engine itself does to change a file's key: SQLCipher's re-key, nothing around it.
bool engineRekey(const QString& file, const QString& oldKey, const QString& newKey)
{
    sqlite3* db = nullptr;
    const QByteArray oldBytes = oldKey.toUtf8();
    const QByteArray newBytes = newKey.toUtf8();
    const bool ok =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_key(db, oldBytes.constData(), int(oldBytes.size())) == SQLITE_OK
        && sqlite3_rekey(db, newBytes.constData(), int(newBytes.size())) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// What the engine does to open a file with the password: the key derivation, then the first
// read, which is where the derived key is first used.
bool engineOpen(const QString& file, const QString& key)
{
    sqlite3* db = nullptr;
    const QByteArray bytes = key.toUtf8();
    const bool ok =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_key(db, bytes.constData(), int(bytes.size())) == SQLITE_OK
        && sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr)
               == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// What the engine does to write a file of SQLCipher 3's format in the current one:
// sqlcipher_export into a new file, nothing around it.
bool engineExport(const QString& oldFile, const QString& newFile, const QString& key)
{
    sqlite3* db = nullptr;
    const QByteArray bytes = key.toUtf8();
    const auto quoted = [](QByteArray text) { return '\'' + text.replace('\'', "''") + '\''; };
    const QByteArray attach = "ATTACH DATABASE " + quoted(QFile::encodeName(newFile))
                              + " AS upgraded KEY " + quoted(bytes);
    const bool ok =
        // CREATE, which an attached file takes from the connection, for the new file.
        sqlite3_open_v2(QFile::encodeName(oldFile).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK
        && sqlite3_key(db, bytes.constData(), int(bytes.size())) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr)
               == SQLITE_OK
        && sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "SELECT sqlcipher_export('upgraded')", nullptr, nullptr, nullptr)
               == SQLITE_OK
        && sqlite3_exec(db, "DETACH DATABASE upgraded", nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && ok;
}

qint64 peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

// Runs of one operation, program and engine taking turns so that neither always finds the
// caches the other one warmed.
class Runs {
public:
    Runs(QString operation, int runs) : m_operation(std::move(operation)), m_runs(runs) {}

    template <typename Program, typename Engine> void run(Program program, Engine engine)
    {
        for (int run = 0; run < m_runs; ++run) {
            m_program << program(run);
            m_engine << engine(run);
        }
    }

    // The same, and psql (where there is a server) running the statements the engine just ran.
    template <typename Program>
    void run(Program program, const std::function<double()>& engine, const Psql* psql,
             const EngineBench& ran, bool writes = false)
    {
        for (int run = 0; run < m_runs; ++run) {
            m_program << program(run);
            m_engine << engine();
            if (psql)
                m_psql << psql->time(ran.lastStatements(), writes);
        }
    }

    Measurement result(qint64 customers, qint64 rows, int repaints = -1) const
    {
        Measurement measurement{m_operation,      customers, rows, median(m_program),
                                median(m_engine), repaints,  0};
        measurement.psqlMs = median(m_psql);
        return measurement;
    }

private:
    QString m_operation;
    int m_runs;
    QList<double> m_program;
    QList<double> m_engine;
    QList<double> m_psql;
};

// The engine that the program folder's settings name, alone, and psql where it is a server.
struct Engines {
    std::unique_ptr<EngineBench> engine;
    std::unique_ptr<Psql> psql;
    QString database;
};

Engines enginesFor(const QString& programFolder)
{
    const Configuration configuration = Configuration::load(programFolder);
    Engines engines;
    if (configuration.engine == Configuration::odbcEngine()) {
        // The server's share of the work happens in its own processes.
        Stopwatch::useWallClock();
        const QString connection = configuration.connection;
        engines.engine = std::make_unique<EngineBench>(Dialect::PostgreSql, [connection] {
            auto session = std::make_unique<OdbcBlockSession>(connection);
            if (!session->isOpen())
                qFatal("the server cannot be reached: %s", qPrintable(connection));
            return session;
        });
        engines.psql = std::make_unique<Psql>(connection);
        engines.database = Measurement::serverDatabase;
        return engines;
    }
    const QString file = QDir(programFolder).filePath(QStringLiteral("okdata.db"));
    const QString password = configuration.password;
    engines.engine = std::make_unique<EngineBench>(Dialect::Sqlite, [file, password] {
        return std::make_unique<SqliteSession>(file, password);
    });
    engines.database = Measurement::embeddedDatabase;
    return engines;
}

void require(bool condition, const QString& what)
{
    if (!condition) {
        std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(what));
        std::exit(1);
    }
}

// What only the embedded file has: backups, restore, a password change, the open with the key
// and the upgrade of an old file, and the window's pause while a backup runs.
QList<Measurement> measureFileOperations(ProgramBench& program, const QString& programFolder,
                                         qint64 customers, int runs)
{
    const QString password = Configuration::load(programFolder).password;
    QList<Measurement> results;
    // A verified backup against copying the same file as it stands; each run into a folder of
    // its own, removed afterwards.
    const QString databaseFile = QDir(programFolder).filePath(QStringLiteral("okdata.db"));
    Runs backup(QStringLiteral("backup (verified copy) ÷ plain file copy"), runs);
    backup.run(
        [&](int run) {
            QTemporaryDir folder;
            const Stopwatch stopwatch;
            const BackupOutcome outcome = DatabaseBackup::write(
                databaseFile, password, folder.path(), QDateTime::currentDateTime());
            const double milliseconds = stopwatch.milliseconds();
            require(outcome.ok && outcome.customers == customers,
                    QStringLiteral("backup %1 failed: %2").arg(run).arg(outcome.error));
            return milliseconds;
        },
        [&](int run) {
            QTemporaryDir folder;
            const Stopwatch stopwatch;
            const bool copied =
                QFile::copy(databaseFile, QDir(folder.path()).filePath(QStringLiteral("copy.db")));
            const double milliseconds = stopwatch.milliseconds();
            require(copied, QStringLiteral("plain copy %1 failed").arg(run));
            return milliseconds;
        });
    results << backup.result(customers, customers);

    // A change of the password (backup under the old key, re-encryption, checks) against the
    // engine's re-key alone; each side on a copy of its own, made before the clock starts.
    const QString newPassword = QStringLiteral("bench-新密码");
    Runs rekey(QStringLiteral("change of the database password ÷ the engine's re-key"), runs);
    rekey.run(
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, databaseFile);
            const Stopwatch stopwatch;
            const RekeyOutcome outcome = DatabaseRekey::change(
                file, password, newPassword, QDir(folder.path()).filePath(QStringLiteral("备份")),
                QDateTime::currentDateTime());
            const double milliseconds = stopwatch.milliseconds();
            require(outcome.ok,
                    QStringLiteral("password change %1 failed: %2").arg(run).arg(outcome.error));
            return milliseconds;
        },
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, databaseFile);
            const Stopwatch stopwatch;
            const bool changed = engineRekey(file, password, newPassword);
            const double milliseconds = stopwatch.milliseconds();
            require(changed, QStringLiteral("engine re-key %1 failed").arg(run));
            return milliseconds;
        });
    results << rekey.result(customers, customers);

    // A restore (the backup checked, the current file backed up, the copy checked and renamed
    // into place) against copying the backup over the file.
    QTemporaryDir backups;
    const BackupOutcome kept =
        DatabaseBackup::write(databaseFile, password, backups.path(), QDateTime::currentDateTime());
    require(kept.ok, QStringLiteral("the backup to restore failed: ") + kept.error);
    Runs restore(QStringLiteral("restore of a backup ÷ plain file copy over the file"), runs);
    restore.run(
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, databaseFile);
            const Stopwatch stopwatch;
            const RestoreOutcome outcome = DatabaseRestore::restore(
                file, password, kept.file, QDir(folder.path()).filePath(QStringLiteral("备份")),
                QDateTime::currentDateTime());
            const double milliseconds = stopwatch.milliseconds();
            require(outcome.ok && outcome.customers == customers,
                    QStringLiteral("restore %1 failed: %2").arg(run).arg(outcome.error));
            return milliseconds;
        },
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, databaseFile);
            const Stopwatch stopwatch;
            const bool copied = QFile::remove(file) && QFile::copy(kept.file, file);
            const double milliseconds = stopwatch.milliseconds();
            require(copied, QStringLiteral("plain copy over the file %1 failed").arg(run));
            return milliseconds;
        });
    results << restore.result(customers, customers);

    // Opening the file with the password, which SQLCipher makes slow on purpose (the key
    // derivation), against the engine's open and first read.
    Configuration embedded;
    embedded.engine = QStringLiteral("sqlcipher");
    embedded.password = password;
    Runs opening(
        QStringLiteral("open the file with the password ÷ the engine's open and first read"), runs);
    opening.run(
        [&](int run) {
            Database database;
            const Stopwatch stopwatch;
            const bool opened = database.open(embedded, programFolder);
            const double milliseconds = stopwatch.milliseconds();
            require(opened,
                    QStringLiteral("open %1 failed: %2").arg(run).arg(database.openError()));
            return milliseconds;
        },
        [&](int run) {
            const Stopwatch stopwatch;
            const bool opened = engineOpen(databaseFile, password);
            const double milliseconds = stopwatch.milliseconds();
            require(opened, QStringLiteral("engine open %1 failed").arg(run));
            return milliseconds;
        });
    results << opening.result(customers, 0);

    // A file of SQLCipher 3's format, as the program's earlier versions wrote it, brought to the
    // current format (exported, checked, the original kept, renamed into place) against the
    // engine's export alone; each side on a copy of its own, made before the clock starts.
    QTemporaryDir oldFolder;
    const QString oldFile = copyInto(oldFolder, databaseFile);
    require(oldFormatFile::rewrite(oldFile, password),
            QStringLiteral("the file of the old format could not be made"));
    Runs upgrade(QStringLiteral("upgrade of a SQLCipher 3 file ÷ the engine's sqlcipher_export"),
                 runs);
    upgrade.run(
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, oldFile);
            const Stopwatch stopwatch;
            const UpgradeOutcome outcome =
                DatabaseUpgrade::run(file, password, QDate::currentDate());
            const double milliseconds = stopwatch.milliseconds();
            require(outcome.ok && !outcome.keptFile.isEmpty(),
                    QStringLiteral("upgrade %1 failed: %2").arg(run).arg(outcome.error));
            return milliseconds;
        },
        [&](int run) {
            QTemporaryDir folder;
            const QString file = copyInto(folder, oldFile);
            const Stopwatch stopwatch;
            const bool exported = engineExport(
                file, QDir(folder.path()).filePath(QStringLiteral("new.db")), password);
            const double milliseconds = stopwatch.milliseconds();
            require(exported, QStringLiteral("engine export %1 failed").arg(run));
            return milliseconds;
        });
    results << upgrade.result(customers, customers);

    // How long the window stops answering while a background backup runs: no engine figure.
    Measurement pause{QStringLiteral("longest window pause during a background backup (wall ms)"),
                      customers,
                      customers,
                      program.longestPauseDuringBackup(),
                      0,
                      -1,
                      0};
    results << pause;

    return results;
}

} // namespace

QString Measurement::toLine() const
{
    return QStringList{operation,
                       QString::number(customers),
                       QString::number(rows),
                       QString::number(programMs, 'f', 3),
                       QString::number(engineMs, 'f', 3),
                       QString::number(repaints),
                       QString::number(peakKiB),
                       database,
                       QString::number(psqlMs, 'f', 3),
                       QString::number(programWallMs, 'f', 3)}
        .join(u'\t');
}

std::optional<Measurement> Measurement::fromLine(const QString& line)
{
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 10)
        return std::nullopt;
    return Measurement{fields[0],
                       fields[1].toLongLong(),
                       fields[2].toLongLong(),
                       fields[3].toDouble(),
                       fields[4].toDouble(),
                       fields[5].toInt(),
                       fields[6].toLongLong(),
                       fields[7],
                       fields[8].toDouble(),
                       fields[9].toDouble()};
}

const QString Measurement::embeddedDatabase = QStringLiteral("embedded");
const QString Measurement::serverDatabase = QStringLiteral("PostgreSQL");

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const QString startUpOperation = QStringLiteral("start-up (tree, category grid, customer grid)");

int measureStartUp(const QString& programFolder, const QString& workingFolder)
{
    const Engines engines = enginesFor(programFolder);
    EngineBench& engine = *engines.engine;
    ProgramBench program(programFolder, workingFolder);
    const double engineMs = engine.startUp();
    const double psqlMs = engines.psql ? engines.psql->time(engine.lastStatements()) : 0;
    double wallMs = 0;
    const double programMs = program.startUp(&wallMs);
    Measurement measurement{startUpOperation, engine.rowsRead(), engine.rowsRead(),
                            programMs,        engineMs,          -1,
                            peakResidentKiB()};
    measurement.database = engines.database;
    measurement.psqlMs = psqlMs;
    measurement.programWallMs = wallMs;
    std::printf("%s\n", measurement.toLine().toUtf8().constData());
    return 0;
}

int measureFolder(const QString& programFolder, const QString& workingFolder, int runs)
{
    const Engines engines = enginesFor(programFolder);
    EngineBench& engine = *engines.engine;
    const Psql* psql = engines.psql.get();
    const bool embedded = !psql;
    ProgramBench program(programFolder, workingFolder);
    QList<Measurement> results;

    program.open();
    engine.rebuildTree();
    const qint64 customers = engine.rowsRead();
    const QString total = QStringLiteral("全部-[%1]").arg(customers);
    require(program.customersShown() == customers, QStringLiteral("the grid misses customers"));
    require(program.rootText() == total,
            QStringLiteral("the tree root reads ") + program.rootText());

    Runs tree(QStringLiteral("tree rebuild"), runs);
    tree.run([&](int) { return program.rebuildTree(); }, [&] { return engine.rebuildTree(); }, psql,
             engine);
    require(program.rootText() == total,
            QStringLiteral("the rebuilt root reads ") + program.rootText());
    results << tree.result(customers, engine.rowsRead());

    const QString category = CustomerGenerator().categories().first();
    Runs click(QStringLiteral("category node click (") + category + u')', runs);
    click.run([&](int) { return program.clickCategory(0); },
              [&] { return engine.loadCategory(category); }, psql, engine);
    require(program.customersShown() == engine.rowsRead(),
            QStringLiteral("the category load differs"));
    results << click.result(customers, engine.rowsRead());

    // The expiry colours against the same load and paint without them; both sides are the
    // program, in turns.
    if (embedded) {
        Runs colours(QStringLiteral("grid load and paint, expiry colours ÷ without"), runs);
        colours.run([&](int) { return program.loadGrid(true); },
                    [&](int) { return program.loadGrid(false); });
        require(program.customersShown() == customers, QStringLiteral("the grid load differs"));
        results << colours.result(customers, customers);
    }

    struct Search {
        QString operation;
        SearchSettings settings;
        CustomerFilter filter;
        CustomerFilter ordered;
    };
    const QString common(QChar(CustomerGenerator::commonNameCharacter));
    CustomerFilter contains;
    contains.whereField(CustomerFilter::Field::HostName, CustomerFilter::Match::Contains, common);
    const QDate from(2019, 1, 1);
    const QDate to(2020, 12, 31);
    const CustomerFilter range = CustomerFilter().expiringOnOrAfter(from).expiringOnOrBefore(to);
    const QDate early(2000, 1, 1);
    const CustomerFilter everyone = CustomerFilter().expiringOnOrAfter(early);
    const QList<Search> searches = {
        {QStringLiteral("search 主机名 ≈ ") + common,
         {1, true, common, {}, {}, false},
         contains,
         contains},
        {QStringLiteral("search expiry 2019-1-1..2020-12-31, descending"),
         {1, false, QString(), from, to, true},
         range,
         CustomerFilter(range).orderedBy(CustomerFilter::Order::ExpiryDescending)},
        {QStringLiteral("search expiry ≥ 2000-1-1 (every customer)"),
         {1, false, QString(), early, {}, false},
         everyone,
         CustomerFilter(everyone).orderedBy(CustomerFilter::Order::ExpiryAscending)},
    };
    for (const Search& search : searches) {
        Runs runsOf(search.operation, runs);
        runsOf.run([&](int) { return program.search(search.settings); },
                   [&] { return engine.search(search.filter, search.ordered); }, psql, engine);
        require(program.customersShown() == engine.rowsRead(),
                QStringLiteral("the program found other rows: ") + search.operation);
        results << runsOf.result(customers, engine.rowsRead(), program.progressRepaints());
    }

    CustomerGenerator newcomers(CustomerGenerator::defaultSeed + 1);
    QList<qint64> addedByProgram;
    QList<qint64> addedByEngine;
    Runs add(QStringLiteral("add (insert, grid reload, tree rebuild)"), runs);
    add.run(
        [&](int) {
            const double milliseconds = program.add(newcomers.next());
            addedByProgram << engine.newestCustomer();
            return milliseconds;
        },
        [&] {
            const double milliseconds = engine.add(newcomers.next());
            addedByEngine << engine.newestCustomer();
            return milliseconds;
        },
        psql, engine, true);
    results << add.result(customers, engine.rowsRead());

    Runs remove(QStringLiteral("delete from the main page"), runs);
    remove.run([&](int run) { return program.remove(addedByProgram[run]); },
               [&] { return engine.remove(addedByEngine.takeFirst()); }, psql, engine, true);
    results << remove.result(customers, engine.rowsRead());

    qint64 counted = 0;
    Runs statistics(QStringLiteral("statistics (every customer)"), runs);
    statistics.run([&](int) { return program.statistics(&counted); },
                   [&] { return engine.statistics(); }, psql, engine);
    require(counted == engine.rowsRead(), QStringLiteral("the statistics counted other customers"));
    results << statistics.result(customers, engine.rowsRead());

    qint64 listed = 0;
    Runs due(QStringLiteral("due list, 30 days (到期提醒 read and filled)"), runs);
    due.run([&](int) { return program.dueList(&listed); },
            [&] {
                return engine.dueList(DueList::filterFor(
                    DueList::daysOf(DueList::Span::Within30Days, QDate::currentDate())));
            },
            psql, engine);
    require(listed == engine.rowsRead(), QStringLiteral("the due list listed other customers"));
    results << due.result(customers, engine.rowsRead());

    qint64 exported = 0;
    QTemporaryDir exportFolder;
    Runs exportRuns(QStringLiteral("export every customer to CSV ÷ the engine reading the rows"),
                    runs);
    exportRuns.run(
        [&](int) {
            return program.exportGrid(exportFolder.filePath(QStringLiteral("客户列表.csv")),
                                      &exported);
        },
        [&] { return engine.exportRows(); }, psql, engine);
    require(exported == engine.rowsRead(), QStringLiteral("the export wrote other customers"));
    results << exportRuns.result(customers, engine.rowsRead());

    // A printed list fits its columns to every customer's texts before the first page. A
    // million customers fill some 22,000 pages, which nobody prints: measured up to 100,000.
    if (embedded && customers <= 100000) {
        int pages = 0;
        Runs print(QStringLiteral("print every customer to PDF ÷ the engine reading the rows"),
                   runs);
        print.run(
            [&](int) {
                return program.printGrid(exportFolder.filePath(QStringLiteral("客户列表.pdf")),
                                         &pages);
            },
            [&](int) { return engine.exportRows(); });
        require(pages > 0, QStringLiteral("the print wrote no page"));
        results << print.result(customers, engine.rowsRead());
    }

    // A hundred customers spread over the list, renewed by a year at each run.
    QList<qint64> renewed;
    for (qint64 bh = 1; renewed.size() < 100; bh += std::max<qint64>(1, customers / 100))
        renewed << bh;
    Runs renew(QStringLiteral("renew 100 customers ÷ the same updates in one transaction"), runs);
    renew.run([&](int) { return program.renew(renewed); }, [&] { return engine.renew(renewed); },
              psql, engine, true);
    results << renew.result(customers, engine.rowsRead());

    if (embedded)
        results << measureFileOperations(program, programFolder, customers, runs);
    if (embedded)
        results << measureLedger(programFolder, runs);

    require(program.unexpectedBoxes().isEmpty(),
            QStringLiteral("message boxes came up: ") + program.unexpectedBoxes());
    const qint64 peak = peakResidentKiB();
    for (Measurement& measurement : results) {
        measurement.peakKiB = peak;
        measurement.database = engines.database;
        std::printf("%s\n", measurement.toLine().toUtf8().constData());
    }
    return 0;
}
