#pragma once

#include "db/SchemaSteps.h"

#include <QString>

#include <optional>

class Database;

// Brings the schema of an open database up to the current version (db/SchemaSteps): every
// missing step, its tables made and filled, and the new version recorded, in one transaction,
// so that a database is either as it was or wholly up to date, whenever the work is stopped.
// Two seats opening an older database at the same moment take turns: the file's write lock or
// the server's upgrade lock is taken before the version is read again inside the transaction,
// and the second finds it done. A database of a newer version than this program knows is left
// as it is. Only the embedded file and PostgreSQL are versioned; other engines keep the first
// version's two tables.
class SchemaUpgrade {
public:
    struct Outcome {
        bool ok = false;
        int version = 0;       // what the database holds now
        bool upgraded = false; // whether this call brought it there
        QString error;         // why not, in the user's words
    };
    static Outcome run(Database& database, const SchemaProgress& progress = {});

    // The version the database records, 1 for one that predates versions or an engine that is
    // not versioned; nullopt when it cannot be read.
    static std::optional<int> storedVersion(Database& database);
};
