#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The tables and indexes of the program's own database file: the statements that make them, and
// the check that a file from elsewhere (a backup, a database to import from, a file of an older
// version) holds those of one version of the program and nothing else. A view or a trigger runs as
// soon as a statement touches what it hangs on: a view named khxx could spin for ever, a trigger
// rewrite every customer at the next insert. So such a file is refused before any statement of ours
// reads it.
class FileSchema {
public:
    // The statements that make the tables named and their indexes, one by one, in order.
    static QStringList statementsOf(const QStringList& tables);
    // The tables of the first version, for sqlite3_exec on an empty file, which a new file is made
    // with before its schema is brought up to date like any older file's (db/SchemaUpgrade).
    static QString createStatements();

    // Reads sqlite_master alone, which runs nothing that the file defines, and compares every
    // entry with what the tables of each version make (SQLite's own sqlite_sequence with them;
    // the planner's statistics are let be). Empty when the file holds exactly one version's;
    // otherwise what was found, by name, in the user's words. When sqlite_master itself cannot be
    // read, *code holds the result code of the read (SQLITE_OK otherwise) and the text is empty.
    static QString foreignPart(sqlite3* db, int* code);
};
