#pragma once

#include <QString>

struct sqlite3;

// The tables and indexes of the program's own database file: the statements that make them in a
// new file, and the check that a file from elsewhere (a backup, a database to import from, a file
// of an older version) holds them and nothing else. A view or a trigger runs as soon as a
// statement touches what it hangs on: a view named khxx could spin for ever, a trigger rewrite
// every customer at the next insert. So such a file is refused before any statement of ours
// reads it.
class FileSchema {
public:
    // Every table and its indexes, for sqlite3_exec on an empty file.
    static const char* createStatements();

    // Reads sqlite_master alone, which runs nothing that the file defines, and compares every
    // entry with what createStatements() makes (SQLite's own sqlite_sequence with it; the
    // planner's statistics are let be; the log of sent reminders may be missing). Empty when the
    // file holds exactly that; otherwise what was found, by name, in the user's words. When
    // sqlite_master itself cannot be read, *code holds the result code of the read (SQLITE_OK
    // otherwise) and the text is empty.
    static QString foreignPart(sqlite3* db, int* code);
};
