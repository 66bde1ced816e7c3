#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What one backup run gave.
struct BackupOutcome {
    bool ok = false;
    QString file;  // the finished backup, when ok
    QString error; // when not ok: the reason in the user's words; never holds the key
    // Rows of khxx and lb in the copy, equal to what the source held at the moment of copying.
    qint64 customers = 0;
    qint64 categories = 0;
};

// Verified copies of the encrypted database file in a backup folder, named
// okdata-YYYYMMDD-HHMMSS.db by the local time they were taken (with -2, -3… when two share a
// second). The name is what tells a backup from any other file in the folder: nothing here
// touches a file that is not named like one.
class DatabaseBackup {
public:
    // Copies the database into the folder (created when missing) and checks the copy before it
    // gets a backup's name: it must pass the integrity check, hold the rows the source held
    // when it was copied, open with the key and not without, and be flushed to the disk. The
    // source is only read, through a connection of this call's own, so a worker thread may run
    // it while the program works; other connections' commits wait only while the file's bytes
    // are copied, not while the copy is checked. A failed run leaves no file behind.
    static BackupOutcome write(const QString& databaseFile, const QString& key,
                               const QString& folder, const QDateTime& now);

    // The time in the name of the newest backup in the folder, or nullopt when there is none.
    static std::optional<QDateTime> newestBackupTime(const QString& folder);

    // Whether a new backup is due at `now`: none yet, or the newest is at least intervalHours
    // old. A backup named later than `now` (the clock was put back) does not count, so the
    // next one is still taken.
    static bool isDue(const QString& folder, int intervalHours, const QDateTime& now);

    // Keeps the newest keepNewest backups and the newest backup of each of the twelve calendar
    // months ending with today's; removes every other backup and returns the names removed.
    // Only to be called once a new backup was written and verified.
    static QStringList prune(const QString& folder, int keepNewest, const QDate& today);
};
