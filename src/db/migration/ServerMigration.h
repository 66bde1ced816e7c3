#pragma once

#include "db/migration/MigratedTables.h"
#include "db/migration/MigrationResult.h"

class Database;

// Moves the open embedded database onto an empty PostgreSQL database reached through
// psqlODBC: tables made when missing, every category and customer copied with its number,
// numbering continued, then every field read back and compared. All of it is one transaction
// on the server, so a failure, a difference or Cancel leaves the server as it was. The source
// is only read.
class ServerMigration {
public:
    // Whether the server can be reached and taken as a target, in a sentence for the user.
    static MigrationResult testConnection(const QString& connectionString);
    static MigrationResult migrate(Database& source, const QString& connectionString,
                                   const MigrationProgress& progress);
};
