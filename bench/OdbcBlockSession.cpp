#include "OdbcBlockSession.h"

#include "db/odbc/OdbcConnectionString.h"
#include "db/odbc/OdbcParameters.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Keeps the compiler from dropping reads whose results nobody looks at.
volatile quint64 sink = 0;

// Texts in the driver's narrow form: the fastest it hands out (bench/RESULTS.md), in slots
// wide enough for every generated value, so that no cell needs a second call.
constexpr SQLSMALLINT textType = SQL_C_CHAR;
constexpr SQLLEN textWidth = 256;

struct Column {
    SQLSMALLINT cType = 0;
    SQLLEN width = 0;
    std::unique_ptr<char[]> data;
    std::unique_ptr<SQLLEN[]> lengths;
};

Column columnFor(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return {SQL_C_SBIGINT, sizeof(SQLBIGINT), {}, {}};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return {SQL_C_DOUBLE, sizeof(SQLDOUBLE), {}, {}};
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT), {}, {}};
    default:
        return {textType, textWidth, {}, {}};
    }
}

} // namespace

OdbcBlockSession::OdbcBlockSession(const QString& connection)
    : m_environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE)
{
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
    if (m_open)
        SQLDisconnect(m_connection.get());
}

qint64 OdbcBlockSession::run(const Statement& statement)
{
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection.get());
    OdbcParameters parameters;
    if (!handle || !succeeded(SQLPrepareW(handle.get(), wide(statement.sql), SQL_NTS))
        || !parameters.bind(handle.get(), statement.binds))
        return -1;
    const SQLRETURN executed = SQLExecute(handle.get());
    if (executed == SQL_NO_DATA)
        return 0;
    if (!succeeded(executed))
        return -1;
    SQLSMALLINT count = 0;
    SQLNumResultCols(handle.get(), &count);
    if (count == 0)
        return 0;
    SQLULEN fetched = 0;
    SQLSetStmtAttr(handle.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows),
                   0);
    SQLSetStmtAttr(handle.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    std::vector<Column> columns;
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeColW(handle.get(), number, nullptr, 0, nullptr, &type, &size, &digits,
                        &nullable);
        Column column = columnFor(type);
        column.data = std::make_unique_for_overwrite<char[]>(size_t(column.width) * blockRows);
        column.lengths = std::make_unique_for_overwrite<SQLLEN[]>(blockRows);
        if (!succeeded(SQLBindCol(handle.get(), number, column.cType, column.data.get(),
                                  column.width, column.lengths.get())))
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
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection.get());
    OdbcParameters parameters;
    if (!handle || !succeeded(SQLPrepareW(handle.get(), wide(statement.sql), SQL_NTS))
        || !parameters.bind(handle.get(), statement.binds) || !succeeded(SQLExecute(handle.get())))
        return texts;
    while (succeeded(SQLFetch(handle.get()))) {
        char16_t text[1024] = {};
        SQLLEN length = 0;
        if (!succeeded(SQLGetData(handle.get(), SQLUSMALLINT(column + 1), SQL_C_WCHAR, text,
                                  sizeof(text), &length)))
            break;
        const SQLLEN bytes = std::min<SQLLEN>(length, SQLLEN(sizeof(text)) - 2);
        texts << (bytes > 0 ? QString::fromUtf16(text, qsizetype(bytes) / 2) : QString());
    }
    return texts;
}

bool OdbcBlockSession::begin()
{
    return succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

bool OdbcBlockSession::commit()
{
    return succeeded(SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_COMMIT))
           && succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}
