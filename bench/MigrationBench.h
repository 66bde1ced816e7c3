#pragma once

#include <QString>

extern const QString migrationOperation;

// Moves the program folder's database onto the PostgreSQL database of the ODBC connection
// string `runs` times, and copies the very same rows in with psql's \copy as many times, the
// tables emptied before each; writes one measurement line to standard output and leaves the
// tables empty. Unlike the other figures these are wall-clock times: most of the work is the
// server's, in another process. Returns the exit code.
int measureMigration(const QString& programFolder, const QString& connection, int runs);
