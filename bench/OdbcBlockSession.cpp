/*
 * Runs statements over one ODBC connection and reads their results in two ways. One path binds
 * column arrays and fetches whole blocks, only counting the rows; the other fetches row by row and
 * returns one column as strings. Both start in the same prepare, bind and execute step, which
 * hands back the statement handle with the driver's code. The connection is opened once in the
 * constructor, and its autocommit setting is the state that begin and commit switch.
 */
#include "OdbcBlockSession.h"

#include "db/odbc/OdbcCells.h"
#include "db/odbc/OdbcConnectionString.h"
#include "db/odbc/OdbcParameters.h"

#include <memory>
#include <vector>

namespace {

// Keeps the compiler from dropping reads whose results nobody looks at.
volatile quint64 sink = 0;

// Texts in the driver's narrow form: the fastest it hands out (bench/RESULTS.md), in slots
// wide enough for every generated value, so that no cell needs a second call.
constexpr SQLSMALLINT textType = SQL_C_CHAR;
constexpr SQLLEN textWidth = 256;

// One bound result column: the cell of row r starts at data + width * r, and its length or null
// mark is lengths[r]. The driver keeps these addresses between fetches. Both arrays live on the
// heap, so moving a Column into a vector leaves them where they were bound.
struct Column {
    SQLSMALLINT cType = 0;
    SQLLEN width = 0;
    std::unique_ptr<char[]> data;
    std::unique_ptr<SQLLEN[]> lengths;
};

// The kinds of column the program reads (odbcCells), each in the C type it reads fastest.
Column columnFor(odbcCells::Reading reading)
{
    using odbcCells::Reading;
    switch (reading) {
    case Reading::Integer:
    case Reading::Truth:
        return {SQL_C_SBIGINT, sizeof(SQLBIGINT), {}, {}};
    case Reading::Single:
    case Reading::Double:
        return {SQL_C_DOUBLE, sizeof(SQLDOUBLE), {}, {}};
    case Reading::Date:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT), {}, {}};
    case Reading::Bytes:
        return {SQL_C_BINARY, textWidth, {}, {}};
    case Reading::Text:
        break;
    }
    return {textType, textWidth, {}, {}};
}

} // namespace

OdbcBlockSession::OdbcBlockSession(const QString& connection)
    : m_environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE)
{
    // ODBC wants the version set before a connection handle is allocated. Returning here leaves
    // m_open false.
    if (!m_environment
        || !succeeded(SQLSetEnvAttr(m_environment.get(), SQL_ATTR_ODBC_VERSION,
                                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return;
    m_connection = OdbcHandle(SQL_HANDLE_DBC, m_environment.get());
    // Through a server cursor, as the program reads: the driver's fastest and leanest way.
    const QString fetching = withCursorFetching(connection);
    m_open = m_connection
             && succeeded(SQLDriverConnectW(m_connection.get(), nullptr, wide(fetching), SQL_NTS,
                                            nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
}

OdbcBlockSession::~OdbcBlockSession()
{
    // Disconnecting comes first because the handles are released after this body, the connection
    // before the environment, in reverse order of declaration.
    if (m_open)
        SQLDisconnect(m_connection.get());
}

OdbcHandle OdbcBlockSession::execute(const Statement& statement, OdbcParameters& parameters,
                                     SQLRETURN* code)
{
    // The caller owns the parameters, since bound values are read by address when the statement
    // executes. The code starts as SQL_ERROR, so a failure to allocate, prepare or bind counts as
    // a failed execution.
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection.get());
    *code = SQL_ERROR;
    if (handle && succeeded(SQLPrepareW(handle.get(), wide(statement.sql), SQL_NTS))
        && parameters.bind(handle.get(), statement.binds))
        *code = SQLExecute(handle.get());
    return handle;
}

qint64 OdbcBlockSession::run(const Statement& statement)
{
    OdbcParameters parameters;
    SQLRETURN executed = SQL_ERROR;
    const OdbcHandle handle = execute(statement, parameters, &executed);
    // An update or delete that touched no row answers SQL_NO_DATA, which is zero rows and not a
    // failure.
    if (executed == SQL_NO_DATA)
        return 0;
    if (!succeeded(executed))
        return -1;
    const std::vector<odbcCells::Column> described = odbcCells::describe(handle.get());
    // A statement without result columns has nothing to fetch.
    if (described.empty())
        return 0;
    SQLULEN fetched = 0;
    // From here one SQLFetch fills up to blockRows rows and puts their number in fetched. With
    // 2,500 rows the fetches bring 1000, 1000 and 500, and a fourth reports the end.
    SQLSetStmtAttr(handle.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows),
                   0);
    SQLSetStmtAttr(handle.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    std::vector<Column> columns;
    for (const odbcCells::Column& kind : described) {
        Column column = columnFor(kind.reading);
        // Left uninitialised, as the driver fills it; a text column takes 256 * 1000 bytes.
        column.data = std::make_unique_for_overwrite<char[]>(size_t(column.width) * blockRows);
        column.lengths = std::make_unique_for_overwrite<SQLLEN[]>(blockRows);
        // ODBC numbers result columns from 1, and columns.size() is still the count of those bound
        // before this one.
        if (!succeeded(SQLBindCol(handle.get(), SQLUSMALLINT(columns.size() + 1), column.cType,
                                  column.data.get(), column.width, column.lengths.get())))
            return -1;
        columns.push_back(std::move(column));
    }
    qint64 rows = 0;
    for (;;) {
        const SQLRETURN code = SQLFetch(handle.get());
        if (code == SQL_NO_DATA)
            return rows;
        if (!succeeded(code))
            return -1;
        quint64 sum = 0;
        for (const Column& column : columns) {
            // Bounded by fetched, not blockRows, because the last block may be partly filled and
            // the slots behind it are stale.
            for (SQLULEN row = 0; row < fetched; ++row)
                sum += quint64(column.lengths[row]) + quint8(column.data[column.width * row]);
        }
        sink = sink + sum;
        rows += qint64(fetched);
    }
}

QStringList OdbcBlockSession::texts(const Statement& statement, int column)
{
    QStringList texts;
    OdbcParameters parameters;
    SQLRETURN executed = SQL_ERROR;
    const OdbcHandle handle = execute(statement, parameters, &executed);
    if (!succeeded(executed))
        return texts;
    // No block size is set on this handle, so each fetch brings one row. The column argument
    // counts from 0, hence the + 1 for ODBC.
    while (succeeded(SQLFetch(handle.get()))) {
        QByteArray utf16;
        bool isNull = false;
        if (!odbcCells::readLong(handle.get(), SQLUSMALLINT(column + 1), SQL_C_WCHAR, utf16,
                                 isNull))
            break;
        texts << odbcCells::wideText(utf16.constData(), utf16.size()).toString();
    }
    return texts;
}

bool OdbcBlockSession::begin()
{
    // ODBC has no call to begin a transaction: with autocommit off, the next statement opens one.
    return succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

bool OdbcBlockSession::commit()
{
    // Autocommit returns only after a successful commit; if that fails, the connection stays in
    // manual mode.
    return succeeded(SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_COMMIT))
           && succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}
