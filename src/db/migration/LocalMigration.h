#pragma once

#include "db/migration/MigratedTables.h"
#include "db/migration/MigrationResult.h"

#include <QDateTime>

// Moves a shared database (reached through ODBC) back into a new okdata.db in the program
// folder, encrypted with `key`: made under a temporary name, filled, compared field by field,
// and only then put in place. An okdata.db already there is never overwritten: it is kept
// beside it under a name with the date and time, and the result says which. The shared
// database is only read.
class LocalMigration {
public:
    static MigrationResult testConnection(const QString& connectionString);
    static MigrationResult migrate(const QString& connectionString, const QString& programFolder,
                                   const QString& key, const QDateTime& now,
                                   const MigrationProgress& progress);
    // The name the old file is kept under, e.g. okdata-迁回前-20261217-093000.db.
    static QString keptFileName(const QDateTime& now);
};
