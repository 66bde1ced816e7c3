#pragma once

#include <QDate>
#include <QString>

// What bringing a file to the current format gave.
struct UpgradeOutcome {
    bool ok = false;
    // When ok: the original file, kept beside the upgraded one; empty when another copy of the
    // program had upgraded the file already, so there was nothing to do.
    QString keptFile;
    QString error; // when not ok: the reason in the user's words; never holds the key
};

// Rewrites a database file of SQLCipher 3's format in the current one, once, when it is first
// opened by this version. The original stays as it is, under the name
// okdata-sqlcipher3-YYYYMMDD.db beside the database (-2, -3… when that is taken; beside the
// file itself when the database's name is a symbolic link, which stays a link). The new file
// is written under a temporary name with sqlcipher_export, must pass the integrity check and
// hold as many rows in every table, and only then is renamed into the database's place: a crash
// at any moment leaves the old file or the upgraded one there, never a half-written one.
//
// Other copies of the program cannot write to the file meanwhile; one starting at the same time
// waits and then finds the work done. Callers close their own connections to the file first.
class DatabaseUpgrade {
public:
    static UpgradeOutcome run(const QString& databaseFile, const QString& key, const QDate& today);
};
