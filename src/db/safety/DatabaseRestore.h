#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <optional>

class Database;
struct Configuration;

// One backup in the folder, as its name and the file system tell it: cheap to list.
struct BackupEntry {
    QString file; // absolute path
    QDateTime time;
    qint64 size = 0;
};

// What opening a backup with the key and checking it found.
struct BackupCheck {
    enum class State {
        Intact,   // opens with the key and passes the integrity check
        Damaged,  // opens, but holds more or less than the program's own tables, is longer or
                  // shorter than its pages, or fails the integrity check
        OtherKey, // does not open with the key: another key, or a ruined first page
        Missing,  // gone from the folder since it was listed, or unreadable
    };
    State state = State::Missing;
    qint64 customers = -1; // when intact
    qint64 categories = -1;
    QString reason; // when damaged: what is wrong, in the user's words
};

// What a restore did.
struct RestoreOutcome {
    bool ok = false;
    QString error;        // when not ok: the reason in the user's words; never holds the key
    QString safetyBackup; // the backup of the file that was replaced, when one was taken
    qint64 customers = 0; // in the file now in place, when ok
    qint64 categories = 0;
};

// Putting a backup written by DatabaseBackup back in the place of the database file. Nothing
// here opens the main connection: the caller closes it before a restore and opens it again
// after, whatever the outcome.
class DatabaseRestore {
public:
    // The backups in the folder, newest first.
    static QList<BackupEntry> list(const QString& folder);

    // Opens the file read-only with the key and checks it; for a backup of 100,000 customers
    // this reads the whole file, so a window runs it off its own thread. Nothing the file
    // defines is run: its schema must be the program's own before any statement reads a table.
    // Once *stop (when given) turns true, the check ends within moments and what it returns
    // means nothing.
    static BackupCheck check(const QString& file, const QString& key,
                             const std::atomic<bool>* stop = nullptr);

    // Why a backup found so cannot be restored, in the user's words; empty when intact.
    static QString refusal(const BackupCheck& check, const QString& file);

    // Whether the key reads the file's schema, in either format: a moment's work next to
    // check(), so that a password typed for a backup is tried while the user waits.
    static bool opensWith(const QString& file, const QString& key);

    // Replaces the database file with the backup. First the backup is checked (a damaged one
    // or one with another key is refused and nothing changes), then the current file is itself
    // backed up into backupFolder, then the backup is copied beside the database under a
    // temporary name, that copy is checked and flushed to disk and renamed over the database
    // in one step. Whatever fails before that rename leaves the database file as it was.
    // `key` is the database's: the current file is backed up with it, and the restored file
    // opens with it. A backup made under an earlier password opens with backupKey instead; its
    // copy is encrypted again with `key` before it takes the database's place, so that the
    // program's key opens the file afterwards as before.
    static RestoreOutcome restore(const QString& databaseFile, const QString& key,
                                  const QString& backupFile, const QString& backupFolder,
                                  const QDateTime& now,
                                  const std::optional<QString>& backupKey = std::nullopt);
    // Opens the database again on the program's connection once a restore on another thread
    // is done (the connection was closed for it). When the file was replaced, the whole
    // database is announced as new, so that every view reads it again. False when it did not
    // open.
    static bool reopen(Database& database, const Configuration& configuration,
                       const QString& programFolder, const RestoreOutcome& outcome,
                       const QDateTime& backupTime);
};
