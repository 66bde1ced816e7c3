#include "ImportMeasurement.h"

#include "Measurement.h"
#include "Stopwatch.h"

#include "db/Database.h"
#include "db/LedgerEntries.h"
#include "db/Statements.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CustomerImport.h"
#include "os/Configuration.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

const char* const customerColumns = "xm, dh, qq, yx, ym, fl, bz, gmrq, dd, cb, lr";
constexpr int customerColumnCount = 11;

// An open keyed connection, closed however the function that holds it ends.
struct KeyedConnection {
    sqlite3* db = nullptr;
    KeyedConnection(const QString& file, const QString& password)
    {
        const QByteArray key = password.toUtf8();
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr)
                != SQLITE_OK
            || sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK
            // The key is derived at the first read: outside any timing.
            || sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr)
                   != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~KeyedConnection() { sqlite3_close(db); }
    KeyedConnection(const KeyedConnection&) = delete;
    KeyedConnection& operator=(const KeyedConnection&) = delete;
};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

constexpr int ledgerColumnCount = LedgerEntries::columnCount;

QByteArray ledgerSelect()
{
    return QStringLiteral("select %1 from %2 order by %3")
        .arg(LedgerEntries::columnList(), LedgerEntries::table(), LedgerEntries::numberColumn())
        .toUtf8();
}

} // namespace

// Every row of a statement's result, each column as the engine stored it.
bool EngineImport::readRows(sqlite3* db, const QByteArray& sql, int columns, std::vector<Row>& rows)
{
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(statement) == SQLITE_ROW) {
        Row row(columns);
        for (int column = 0; column < columns; ++column) {
            Cell& cell = row[column];
            cell.type = sqlite3_column_type(statement, column);
            if (cell.type == SQLITE_INTEGER)
                cell.integer = sqlite3_column_int64(statement, column);
            else if (cell.type == SQLITE_FLOAT)
                cell.real = sqlite3_column_double(statement, column);
            else if (cell.type != SQLITE_NULL)
                cell.text = QByteArray(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                    sqlite3_column_bytes(statement, column));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return ok;
}

void EngineImport::bindRow(sqlite3_stmt* statement, const Row& row)
{
    for (int column = 0; column < int(row.size()); ++column) {
        const Cell& cell = row[column];
        if (cell.type == SQLITE_INTEGER)
            sqlite3_bind_int64(statement, column + 1, cell.integer);
        else if (cell.type == SQLITE_FLOAT)
            sqlite3_bind_double(statement, column + 1, cell.real);
        else if (cell.type == SQLITE_NULL)
            sqlite3_bind_null(statement, column + 1);
        else
            sqlite3_bind_text(statement, column + 1, cell.text.constData(), int(cell.text.size()),
                              SQLITE_STATIC);
    }
}

namespace {

} // namespace

int measureImport(const QString& csvFile, const QString& programFolder)
{
    Database database;
    if (!database.open(Configuration::load(programFolder), programFolder)) {
        std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(database.openError()));
        return 1;
    }
    const Stopwatch stopwatch;
    CsvSource source(csvFile);
    if (!source.open()) {
        std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(source.error()));
        return 1;
    }
    ImportChoices choices;
    choices.cleanCell = &CsvSource::unguarded;
    CustomerImport import(database, source, ImportMapping::fromHeader(source.header()), choices,
                          QDate::currentDate());
    const CustomerImport::Outcome outcome = import.run([](int) { return true; });
    const double milliseconds = stopwatch.milliseconds();
    if (outcome.result != CustomerImport::Result::Imported) {
        std::fprintf(stderr, "moyuan_bench: the import failed: %s\n", qPrintable(outcome.error));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const Measurement measurement{QString(),
                                  outcome.report.imported + outcome.report.skipped,
                                  outcome.report.imported,
                                  milliseconds,
                                  0,
                                  -1,
                                  usage.ru_maxrss};
    std::printf("%s\n", measurement.toLine().toUtf8().constData());
    return 0;
}

bool EngineImport::load(const QString& databaseFile, const QString& password)
{
    const KeyedConnection connection(databaseFile, password);
    if (!connection.db)
        return false;
    m_categories.clear();
    m_customers.clear();
    sqlite3_stmt* statement = nullptr;
    bool ok =
        sqlite3_prepare_v2(connection.db, "select fl from lb order by bh", -1, &statement, nullptr)
        == SQLITE_OK;
    while (ok && sqlite3_step(statement) == SQLITE_ROW)
        m_categories << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                   sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    const QByteArray sql = QByteArray("select ") + customerColumns + " from khxx order by bh";
    return ok && readRows(connection.db, sql, customerColumnCount, m_customers)
           && readRows(connection.db, ledgerSelect(), ledgerColumnCount, m_entries);
}

double EngineImport::insertInto(const QString& programFolder, const QString& password) const
{
    {
        Database database;
        if (!database.open(Configuration::load(programFolder), programFolder))
            return -1;
    }
    const KeyedConnection connection(QDir(programFolder).filePath(QStringLiteral("okdata.db")),
                                     password);
    if (!connection.db)
        return -1;
    sqlite3* db = connection.db;
    const QByteArray sql = QByteArray("insert into khxx (") + customerColumns
                           + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QByteArray ledgerSql =
        Statements(Dialect::Sqlite).insertLedgerEntry(LedgerEntry()).sql.toUtf8();

    const Stopwatch stopwatch;
    sqlite3_stmt* category = nullptr;
    sqlite3_stmt* customer = nullptr;
    bool ok = exec(db, "BEGIN IMMEDIATE")
              && sqlite3_prepare_v2(db, "insert into lb (fl) values (?)", -1, &category, nullptr)
                     == SQLITE_OK
              && sqlite3_prepare_v2(db, sql.constData(), -1, &customer, nullptr) == SQLITE_OK;
    for (qsizetype i = 0; ok && i < m_categories.size(); ++i) {
        sqlite3_bind_text(category, 1, m_categories[i].constData(), int(m_categories[i].size()),
                          SQLITE_STATIC);
        ok = sqlite3_step(category) == SQLITE_DONE && sqlite3_reset(category) == SQLITE_OK;
    }
    for (size_t i = 0; ok && i < m_customers.size(); ++i) {
        const Row& row = m_customers[i];
        for (int column = 0; column < customerColumnCount; ++column) {
            const Cell& cell = row[column];
            if (cell.type == SQLITE_INTEGER)
                sqlite3_bind_int64(customer, column + 1, cell.integer);
            else if (cell.type == SQLITE_FLOAT)
                sqlite3_bind_double(customer, column + 1, cell.real);
            else if (cell.type == SQLITE_NULL)
                sqlite3_bind_null(customer, column + 1);
            else
                sqlite3_bind_text(customer, column + 1, cell.text.constData(),
                                  int(cell.text.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(customer) == SQLITE_DONE && sqlite3_reset(customer) == SQLITE_OK;
    }
    // The import writes each customer's purchase into the ledger too: the same entries here.
    sqlite3_stmt* entry = nullptr;
    ok = ok && sqlite3_prepare_v2(db, ledgerSql.constData(), -1, &entry, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < m_entries.size(); ++i) {
        bindRow(entry, m_entries[i]);
        ok = sqlite3_step(entry) == SQLITE_DONE && sqlite3_reset(entry) == SQLITE_OK;
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(category);
    sqlite3_finalize(customer);
    ok = ok && exec(db, "COMMIT");
    const double milliseconds = stopwatch.milliseconds();
    if (!ok)
        exec(db, "ROLLBACK");
    return ok ? milliseconds : -1;
}
