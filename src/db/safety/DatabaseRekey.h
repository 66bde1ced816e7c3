#pragma once

#include "db/sqlcipher/KeyedFile.h"

#include <QDateTime>
#include <QString>

// What a change of the database password gave.
struct RekeyOutcome {
    bool ok = false;
    QString backupFile; // the copy taken with the old key first
    // When ok: the copy taken with the new key last, or why it could not be taken (the change
    // itself stands either way).
    QString newKeyBackupFile;
    QString newKeyBackupError;
    QString error; // when not ok: the reason in the user's words; never holds a key
    // When not ok: whether the old key was refused, so nothing was tried at all.
    bool oldKeyRefused = false;
};

// Changes the key of the embedded database file. First a verified backup is taken with the old
// key, then SQLCipher encrypts every page again with the new key in one transaction of the
// file's own: its rollback journal keeps the pages as they were under the old key, so a failure
// or a crash at any moment leaves a file that opens with one of the two keys. The copy is
// checked afterwards: it must pass the integrity check with the new key and no longer open
// with the old one. Last, a verified backup is taken with the new key: until then every backup
// in the folder needs the old password, and a backup that opens with the password in use is
// what the user will reach for first.
//
// The caller closes its own connections to the file first (they hold the old key and could not
// read it afterwards) and may run this on a worker thread.
class DatabaseRekey {
public:
    static RekeyOutcome change(const QString& databaseFile, const QString& oldKey,
                               const QString& newKey, const QString& backupFolder,
                               const QDateTime& now);

    // The step after the backup: the re-encryption and its check, on a file known to open with
    // the old key in that format (which it keeps).
    static RekeyOutcome reencrypt(const QString& databaseFile, const QString& oldKey,
                                  const QString& newKey,
                                  keyedFile::Format format = keyedFile::Format::Current);
};
