/*
 * Opens another database, by file and password or by ODBC, and hands its customers on one row at a
 * time. Before either opening function returns a source, the categories, the customer count and
 * any ledger have been read into memory. The customers themselves are streamed: rewind() starts
 * the query and next() fetches from its cursor until the rows end or a read fails. Failures leave
 * their text in m_error, and entriesOf() finds a customer's entries by the number next() put in
 * the row.
 */
#include "db/transfer/DatabaseSource.h"

#include "db/Categories.h"
#include "db/Customers.h"
#include "db/LedgerEntries.h"
#include "db/Recordset.h"
#include "db/Statements.h"
#include "db/odbc/OdbcConnection.h"
#include "db/sqlcipher/SqlCipherConnection.h"
#include "db/transfer/ImportLimits.h"
#include "db/transfer/ImportMapping.h"

#include <QFileInfo>

namespace {

const QString unreadable = QStringLiteral("无法读取要导入的数据库中的客户（数据表 khxx 和 lb）。");

} // namespace

DatabaseSource::DatabaseSource(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

std::unique_ptr<DatabaseSource> DatabaseSource::openFile(const QString& path,
                                                         const QString& password,
                                                         const QString& openFile, QString* error)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        *error = QStringLiteral("找不到数据库文件：%1").arg(path);
        return nullptr;
    }
    // Canonical paths have symbolic links and relative parts resolved, so the open file is
    // recognised under another spelling too. With an empty openFile there is nothing to compare.
    if (!openFile.isEmpty()
        && file.canonicalFilePath() == QFileInfo(openFile).canonicalFilePath()) {
        *error = QStringLiteral("这是墨鸢正在使用的数据库，不能导入到它自己。");
        return nullptr;
    }
    bool keyRejected = false;
    std::unique_ptr<SqlCipherConnection> connection =
        SqlCipherConnection::open(path, password, error, &keyRejected);
    // Only a rejected key gets a text of its own here; after any other failure *error stays as
    // open() left it.
    if (!connection) {
        if (keyRejected)
            *error = QStringLiteral("密码不对，或者这不是墨鸢的数据库文件：%1").arg(path);
        return nullptr;
    }
    // Before any statement reads its tables: a view or a trigger of the other file's own would
    // run in this program.
    const QString foreign = connection->foreignSchema();
    if (!foreign.isEmpty()) {
        *error = QStringLiteral("不能从这个数据库文件导入：%1\n原因：%2").arg(path, foreign);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The source owns the
    // connection from here on.
    std::unique_ptr<DatabaseSource> source(new DatabaseSource(std::move(connection)));
    // The text is copied out of the source because the source, and its connection with it, is
    // destroyed on return.
    if (!source->readOverview()) {
        *error = source->error();
        return nullptr;
    }
    return source;
}

std::unique_ptr<DatabaseSource> DatabaseSource::openOdbc(const QString& connectionString,
                                                         QString* error)
{
    std::unique_ptr<Connection> connection = OdbcConnection::open(connectionString, error);
    if (!connection)
        return nullptr;
    std::unique_ptr<DatabaseSource> source(new DatabaseSource(std::move(connection)));
    if (!source->readOverview()) {
        *error = source->error();
        return nullptr;
    }
    return source;
}

bool DatabaseSource::readOverview()
{
    const Statements statements(m_connection->dialect());
    std::unique_ptr<Cursor> categories = m_connection->query(statements.selectCategories());
    std::unique_ptr<Cursor> count = m_connection->query(statements.countCustomers());
    if (!categories || !count || count->fetch() != Cursor::Step::Row) {
        m_error = unreadable;
        return false;
    }
    // Kept for progressPermille() alone; next() reads until its cursor ends, whatever this number
    // says.
    m_total = count->value(0).toCount();
    int name = -1;
    for (int column = 0; column < categories->columnCount(); ++column)
        if (categories->columnName(column).compare(Categories::nameColumn(), Qt::CaseInsensitive)
            == 0)
            name = column;
    Cursor::Step step;
    while ((step = categories->fetch()) == Cursor::Step::Row)
        m_categories << categories->value(name).toDisplayText();
    // The loop stops at the end of the rows and on an error alike, so the last step tells a
    // complete list from one that broke off.
    if (step == Cursor::Step::Error || name < 0) {
        m_error = unreadable;
        return false;
    }
    return readLedger();
}

bool DatabaseSource::readLedger()
{
    const Dialect dialect = m_connection->dialect();
    // For other dialects no ledger is looked for: m_keepsLedger stays false, which is no failure,
    // and entriesOf() answers nullopt.
    if (dialect != Dialect::Sqlite && dialect != Dialect::PostgreSql)
        return true;
    const Statements statements(dialect);
    std::unique_ptr<Cursor> tables =
        m_connection->query(statements.countTablesNamed(LedgerEntries::table()));
    if (!tables || tables->fetch() != Cursor::Step::Row) {
        m_error = unreadable;
        return false;
    }
    // The table is counted first because a database without it is still a valid source, whereas
    // selecting from a missing table would fail and refuse the whole import.
    m_keepsLedger = tables->value(0).toCount() > 0;
    if (!m_keepsLedger)
        return true;
    std::unique_ptr<Cursor> cursor = m_connection->query(statements.selectLedgerEntries());
    // The first row is fetched here so that a failed read is told apart from an empty ledger;
    // Recordset then takes over the cursor along with whether it stands on a row.
    const Cursor::Step first = cursor ? cursor->fetch() : Cursor::Step::Error;
    if (first == Cursor::Step::Error) {
        m_error = QStringLiteral("无法读取要导入的数据库中的账目（数据表 ledger_entries）。");
        return false;
    }
    Recordset rows(std::move(cursor), first == Cursor::Step::Row);
    const LedgerEntries::Columns columns(rows);
    for (; !rows.atEnd(); rows.next()) {
        const LedgerEntry entry = LedgerEntries::entry(rows, columns);
        // operator[] creates the list at a customer's first entry, and appending keeps the query's
        // order within each customer.
        m_entries[entry.customerNumber].append(entry);
    }
    rows.close();
    return true;
}

std::optional<QList<LedgerEntry>> DatabaseSource::entriesOf(const SourceRow& row) const
{
    if (!m_keepsLedger)
        return std::nullopt;
    // A customer without entries gets an empty list, which differs from the nullopt above: the
    // ledger exists but holds nothing for this customer.
    return m_entries.value(row.sourceNumber);
}

// The grid's titles rather than the table's column names: the window shows them above the
// preview and in the mapping, where the old column names would mean nothing to a user; the mapping
// recognises them all the same.
QStringList DatabaseSource::header() const
{
    QStringList titles;
    for (int field = 0; field < Customers::fieldCount; ++field)
        titles << ImportMapping::fieldTitle(field);
    return titles;
}

bool DatabaseSource::rewind()
{
    // Clearing the error and the count lets the source be read again from its start, even after a
    // pass that failed or stopped halfway.
    m_error.clear();
    m_read = 0;
    // In the order they were added, so the new numbers keep it.
    m_rows = m_connection->query(
        Statements(m_connection->dialect()).selectCustomersToImport(ImportLimits::longestCell));
    if (!m_rows)
        m_error = unreadable;
    return m_rows != nullptr;
}

std::optional<SourceRow> DatabaseSource::next()
{
    if (!m_rows)
        return std::nullopt;
    const Cursor::Step step = m_rows->fetch();
    if (step != Cursor::Step::Row) {
        if (step == Cursor::Step::Error)
            m_error = unreadable;
        // Dropping the cursor makes further calls return nullopt without fetching again. The end
        // of the rows and a failure look the same to the caller, who tells them apart by error().
        m_rows.reset();
        return std::nullopt;
    }
    SourceRow row;
    row.position = ++m_read;
    // The query's columns are the field texts, then their lengths in the same order, then the
    // customer number. With eleven fields these are columns 0 to 10, 11 to 21 and 22.
    row.sourceNumber = m_rows->value(2 * Customers::fieldCount).toCount();
    row.cells.reserve(Customers::fieldCount);
    for (int column = 0; column < Customers::fieldCount; ++column) {
        const qint64 length = m_rows->value(Customers::fieldCount + column).toCount();
        QString cell = m_rows->value(column).toDisplayText();
        // Both the length the database reports and the size of the text as converted here must
        // keep to the limit. A cell of 32767 passes, one of 32768 is refused.
        if (length > ImportLimits::longestCell || cell.size() > ImportLimits::longestCell) {
            // A field nobody could open on the add page, nor read back at every start without
            // a long wait: the whole import is refused, like a file with such a cell.
            m_error = QStringLiteral("要导入的数据库中第 %1 位客户（编号 %2）的“%3”超过 %4 个"
                                     "字符，比客户资料的这一栏能放下的长，无法导入。请先在那个"
                                     "数据库中把它改短。")
                          .arg(m_read)
                          .arg(m_rows->value(2 * Customers::fieldCount).toDisplayText())
                          .arg(ImportMapping::fieldTitle(column))
                          .arg(ImportLimits::longestCell);
            // m_error is already set and stays so, so later calls keep ending the read until
            // rewind() starts afresh.
            m_rows.reset();
            return std::nullopt;
        }
        row.cells << std::move(cell);
    }
    return row;
}

int DatabaseSource::progressPermille() const
{
    if (m_total <= 0)
        return 0;
    // The count dates from the opening, so rows added since could carry the quotient past 1000.
    // With a total of 300, 100 rows read give 333, and 303 would give 1010, which is held at 1000.
    return int(qMin<qint64>(1000, m_read * 1000 / m_total));
}
