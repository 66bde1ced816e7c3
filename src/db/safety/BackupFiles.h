#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The files of a backup folder, as making and putting back a backup see them.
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

// The start of the name of the copy a restore writes beside the database, -XXXXXX.tmp after it:
// hidden, and ending in .tmp like the backup's own copies, so that no one takes it for the
// database while it is being written.
extern const QString restoreCopyPrefix;

// A backup or a restore killed half way (a crash, a power cut) leaves its copy, as large as the
// database, under a temporary name `prefix`-XXXXXX.tmp. One untouched for an hour belongs to no
// backup or restore still running (another copy of the program may be making one right now, and
// writing keeps it fresh) and is removed, with its journal, so that crashes do not fill the disk.
void removeAbandonedCopies(const QString& folder, const QString& prefix);

} // namespace backupFiles
