#pragma once

#include "db/odbc/OdbcConnection.h"

#include <QString>

#include <optional>

class Database;

// The ODBC side of a migration.
namespace serverConnection {

// Opens the connection string into `database`; false with the reason in *error, where the
// password never shows even when the driver quotes it.
bool open(Database& database, const QString& connectionString, OdbcConnection::Tables tables,
          QString* error);

// The rows of a table, or nullopt when it cannot be read (on a server: it is not there).
std::optional<qint64> rowsOf(Database& database, const QString& table);

} // namespace serverConnection
