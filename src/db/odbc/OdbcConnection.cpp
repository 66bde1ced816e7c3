#include "db/odbc/OdbcConnection.h"

#include "db/odbc/OdbcBlockCursor.h"
#include "db/odbc/OdbcConnectionString.h"
#include "db/odbc/OdbcCursor.h"
#include "db/odbc/OdbcParameters.h"

#include <algorithm>

namespace {

Dialect dialectOf(SQLHDBC connection)
{
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfoW(connection, SQL_DBMS_NAME, name, sizeof(name), &length)))
        return Dialect::Standard;
    // The length the driver gives, in bytes and kept within the buffer, not a terminating zero
    // that a driver may leave out.
    const QString product = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(name),
        std::clamp<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 0, std::size(name) - 1));
    if (product.contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive))
        return Dialect::PostgreSql;
    if (product.contains(QStringLiteral("ACCESS"), Qt::CaseInsensitive))
        return Dialect::Access;
    return Dialect::Standard;
}

// Whether the driver reads a cell of a positioned row within a block of bound rows, which is
// how a block cursor reads a text too long for its slot.
bool readsCellsOfBlocks(SQLHDBC connection)
{
    SQLUINTEGER extensions = 0;
    if (!succeeded(SQLGetInfoW(connection, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions),
                               nullptr)))
        return false;
    const SQLUINTEGER needed = SQL_GD_BLOCK | SQL_GD_BOUND;
    return (extensions & needed) == needed;
}

// The Access connection string starts with the "ODBC;" marker of its connect-string
// form; the driver manager itself does not take it.
QString withoutOdbcMarker(const QString& connectionString)
{
    if (connectionString.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive))
        return connectionString.mid(5);
    return connectionString;
}

// What failed, in the program's words, and below it the driver's own text: that one is
// often in English and names the cause (a server that refused, a wrong password, a missing
// driver) better than any sentence could guess it.
QString connectFailure(const QString& driverText)
{
    QString text = QStringLiteral("无法通过 ODBC 连接数据库。请检查连接字符串中的驱动程序、"
                                  "服务器（或数据库文件）、用户名和密码是否正确，"
                                  "以及数据库是否在运行并允许连接。");
    if (!driverText.isEmpty())
        text += QStringLiteral("\n\nODBC 驱动程序的说明：\n") + driverText;
    return text;
}

} // namespace

OdbcConnection::OdbcConnection(OdbcHandle environment, OdbcHandle connection)
    : m_environment(std::move(environment)), m_connection(std::move(connection)),
      m_dialect(dialectOf(m_connection.get())),
      m_fetchesBlocks(readsCellsOfBlocks(m_connection.get()))
{
}

// Freeing a handle that is still connected fails and leaves the session open on the server:
// every closed database would keep one of the server's few connections until the program ends.
OdbcConnection::~OdbcConnection() { SQLDisconnect(m_connection.get()); }

std::unique_ptr<OdbcConnection> OdbcConnection::open(const QString& connectionString,
                                                     QString* error, Tables tables)
{
    OdbcHandle environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!environment
        || !succeeded(SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION,
                                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        *error = QStringLiteral("无法使用 ODBC：系统中没有可用的 ODBC 驱动管理器。");
        return nullptr;
    }
    OdbcHandle connection(SQL_HANDLE_DBC, environment.get());
    const QString text = withCursorFetching(withoutOdbcMarker(connectionString));
    if (!connection
        || !succeeded(SQLDriverConnectW(connection.get(), nullptr, wide(text), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        *error = connectFailure(connection.diagnostic());
        return nullptr;
    }
    std::unique_ptr<OdbcConnection> opened(
        new OdbcConnection(std::move(environment), std::move(connection)));
    if (tables == Tables::MayBeMissing)
        return opened;
    for (const char* table : {"khxx", "lb"}) {
        const Statement probe{
            QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(table)), {}};
        if (!opened->query(probe)) {
            *error =
                QStringLiteral("数据库中缺少数据表 %1，或者无权读取它。").arg(QLatin1String(table));
            return nullptr;
        }
    }
    return opened;
}

OdbcHandle OdbcConnection::prepare(const Statement& statement, OdbcParameters& parameters)
{
    if (statement.sql.trimmed().isEmpty())
        return {};
    OdbcHandle handle(SQL_HANDLE_STMT, m_connection.get());
    if (!handle || !succeeded(SQLPrepareW(handle.get(), wide(statement.sql), SQL_NTS))
        || !parameters.bind(handle.get(), statement.binds))
        return {};
    return handle;
}

std::unique_ptr<Cursor> OdbcConnection::query(const Statement& statement)
{
    OdbcParameters parameters;
    OdbcHandle handle = prepare(statement, parameters);
    if (!handle || !succeeded(SQLExecute(handle.get())))
        return nullptr;
    if (m_fetchesBlocks)
        return std::make_unique<OdbcBlockCursor>(std::move(handle), std::move(parameters));
    return std::make_unique<OdbcCursor>(std::move(handle), std::move(parameters));
}

std::optional<qint64> OdbcConnection::execute(const Statement& statement)
{
    OdbcParameters parameters;
    OdbcHandle handle = prepare(statement, parameters);
    if (!handle)
        return std::nullopt;
    // An update or delete that touches no row reports "no data": it still ran without error.
    const SQLRETURN code = SQLExecute(handle.get());
    if (code == SQL_NO_DATA)
        return 0;
    if (!succeeded(code))
        return std::nullopt;
    SQLLEN rows = 0;
    if (!succeeded(SQLRowCount(handle.get(), &rows)))
        return std::nullopt;
    // A driver that cannot count says -1, which must never read as "no row matched".
    return rows < 0 ? qint64(-1) : qint64(rows);
}

bool OdbcConnection::beginTransaction()
{
    return succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

bool OdbcConnection::commit()
{
    const bool committed = succeeded(SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_COMMIT));
    if (!committed)
        return false;
    return succeeded(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0));
}

void OdbcConnection::rollback()
{
    SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_ROLLBACK);
    SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}
