#include "db/migration/ServerConnection.h"

#include "db/Database.h"
#include "db/odbc/OdbcConnectionString.h"

namespace serverConnection {

bool open(Database& database, const QString& connectionString, OdbcConnection::Tables tables,
          QString* error)
{
    if (connectionString.trimmed().isEmpty()) {
        *error = QStringLiteral("请填写共享数据库的连接字符串。");
        return false;
    }
    QString reason;
    std::unique_ptr<OdbcConnection> connection =
        OdbcConnection::open(connectionString, &reason, tables);
    if (!connection) {
        *error = hidePassword(reason, connectionString);
        return false;
    }
    database.attach(std::move(connection));
    return true;
}

std::optional<qint64> rowsOf(Database& database, const QString& table)
{
    return database.count({QStringLiteral("select count(*) from %1").arg(table), {}});
}

} // namespace serverConnection
