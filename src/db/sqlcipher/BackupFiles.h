#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The files of a backup folder and the disk work that making and putting back a backup share.
namespace backupFiles {

// The time part of a backup's name, okdata-YYYYMMDD-HHMMSS.db.
extern const QString timeFormat;

struct BackupFile {
    QString name;
    QDateTime time;
    int sequence = 1; // the -2, -3… of backups taken within the same second
};

// The backups in the folder, newest first. A name whose date does not exist is not a backup's.
QList<BackupFile> backupsIn(const QString& folder);

// Whether every byte of the file is on the disk, so that a file written just before a power
// cut is whole after it.
bool flushToDisk(const QString& path);

// A rename lives in the folder's entry, which needs its own flush on Unix.
void flushFolder(const QString& folder);

// Puts `from` in the place of `to` in one step, replacing `to` when it exists: a reader sees
// the old file or the new one, never a mix or no file. Both must be in the same folder.
bool replaceFile(const QString& from, const QString& to);

} // namespace backupFiles
