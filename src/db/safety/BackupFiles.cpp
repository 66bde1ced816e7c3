/*
 * Recognises backups in a folder by their names and clears out stale temporary copies. The listing
 * matches each name, drops impossible dates and sorts the rest, while the clean-up goes by name
 * pattern and last change.
 */
#include "db/safety/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace backupFiles {

const QString timeFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString restoreCopyPrefix = QStringLiteral(".okdata-restore");

QList<BackupFile> backupsIn(const QString& folder)
{
    static const QRegularExpression pattern(
        QStringLiteral("^okdata-(\\d{8}-\\d{6})(?:-([1-9]\\d{0,5}))?\\.db$"));
    QList<BackupFile> backups;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDateTime time = QDateTime::fromString(match.captured(1), timeFormat);
        if (!time.isValid())
            continue;
        // A name without a suffix counts as 1 and okdata-20240131-120000-2.db as 2, so the later
        // of the two sorts first. The pattern allows six digits at most, which fit an int.
        const int sequence = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
        backups.append({name, time, sequence});
    }
    std::sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    });
    return backups;
}

void removeAbandonedCopies(const QString& folder, const QString& prefix)
{
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QStringList patterns{prefix + QStringLiteral("-*.tmp"),
                               prefix + QStringLiteral("-*.tmp-journal")};
    // Names that begin with a dot are hidden on Unix, and without QDir::Hidden the listing would
    // skip them.
    for (const QFileInfo& file : QDir(folder).entryInfoList(patterns, QDir::Files | QDir::Hidden)) {
        if (file.lastModified().toUTC() < hourAgo)
            QFile::remove(file.filePath());
    }
}

} // namespace backupFiles
