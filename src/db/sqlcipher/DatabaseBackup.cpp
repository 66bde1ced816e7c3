#include "db/sqlcipher/DatabaseBackup.h"

#include "db/sqlcipher/BackupFiles.h"
#include "db/sqlcipher/KeyedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

namespace {

using backupFiles::BackupFile;
using backupFiles::backupsIn;
using backupFiles::flushFolder;
using backupFiles::flushToDisk;
using keyedFile::countRows;
const QString& kTimeFormat = backupFiles::timeFormat;

// Starts with a dot and ends in .tmp, so that neither the backup list nor a person browsing
// the folder takes a copy still being made for a backup.
const QString kTemporaryTemplate = QStringLiteral(".okdata-backup-XXXXXX.tmp");

// What a failed write into the backup folder means to the user.
QString writeFailure(int code, const QString& folder)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足：%1").arg(folder);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("备份文件夹不可写入：%1").arg(folder);
    default:
        return QStringLiteral("备份文件写入失败（%1）：%2")
            .arg(QString::fromUtf8(sqlite3_errstr(code)), folder);
    }
}

// The reason the finished copy is not a backup to keep, or empty.
QString verifyCopy(const QString& path, const QString& key, qint64 customers, qint64 categories)
{
    const QString prefix = QStringLiteral("备份校验失败：");
    {
        keyedFile::Handle copy;
        if (!keyedFile::open(copy, path, key, SQLITE_OPEN_READONLY))
            return prefix + QStringLiteral("无法打开备份文件");
        if (!keyedFile::passesIntegrityCheck(copy.db))
            return prefix + QStringLiteral("完整性检查未通过");
        int code = SQLITE_OK;
        const std::optional<qint64> copiedCustomers =
            countRows(copy.db, "select count(*) from khxx", &code);
        const std::optional<qint64> copiedCategories =
            countRows(copy.db, "select count(*) from lb", &code);
        if (copiedCustomers != customers || copiedCategories != categories)
            return prefix + QStringLiteral("备份中的记录数与数据库不符");
    }
    // A copy that reads without the key would hand the customer list to anyone who finds it.
    keyedFile::Handle plain;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &plain.db, SQLITE_OPEN_READONLY,
                        nullptr)
        == SQLITE_OK) {
        int code = SQLITE_OK;
        if (countRows(plain.db, "select count(*) from sqlite_master", &code))
            return prefix + QStringLiteral("备份文件没有加密");
    }
    return QString();
}

// The name the finished copy gets: the time it was taken, then -2, -3… when that is taken.
// Empty when the rename failed for another reason.
QString renameToBackup(const QString& temporary, const QDir& folder, const QDateTime& now)
{
    const QString stem = QStringLiteral("okdata-") + now.toLocalTime().toString(kTimeFormat);
    for (int sequence = 1; sequence <= 1000; ++sequence) {
        const QString name = sequence == 1 ? stem + QStringLiteral(".db")
                                           : QStringLiteral("%1-%2.db").arg(stem).arg(sequence);
        const QString target = folder.filePath(name);
        // QFile::rename never replaces an existing file, so a backup taken meanwhile by another
        // copy of the program is never overwritten.
        if (QFile::rename(temporary, target))
            return target;
        if (!QFileInfo::exists(target))
            return QString();
    }
    return QString();
}

BackupOutcome failed(const QString& reason)
{
    BackupOutcome outcome;
    outcome.error = reason;
    return outcome;
}

} // namespace

BackupOutcome DatabaseBackup::write(const QString& databaseFile, const QString& key,
                                    const QString& folder, const QDateTime& now)
{
    const QDir dir(folder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return failed(QStringLiteral("备份文件夹无法创建：%1").arg(folder));

    // The copy is as large as the file; better refused now than half written.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < QFileInfo(databaseFile).size())
        return failed(QStringLiteral("磁盘空间不足：%1").arg(folder));

    keyedFile::Handle source;
    // Read-only: a backup must never be the cause of a change to the data it keeps.
    if (!keyedFile::open(source, databaseFile, key, SQLITE_OPEN_READONLY))
        return failed(keyedFile::reasonFor(keyedFile::failureCode(source), databaseFile));

    // One read transaction around the counts and the copy, so that both see the same moment
    // while other connections go on saving.
    int code = sqlite3_exec(source.db, "BEGIN", nullptr, nullptr, nullptr);
    std::optional<qint64> customers, categories;
    if (code == SQLITE_OK)
        customers = countRows(source.db, "select count(*) from khxx", &code);
    if (customers)
        categories = countRows(source.db, "select count(*) from lb", &code);
    if (!categories)
        return failed(keyedFile::reasonFor(code, databaseFile));

    QTemporaryFile temporary(dir.filePath(kTemporaryTemplate));
    if (!temporary.open())
        return failed(QStringLiteral("备份文件夹不可写入：%1").arg(folder));
    temporary.close();
    const QString copyPath = temporary.fileName();
    // The copy's rollback journal, should the copy fail between writing it and deleting it.
    struct JournalCleanup {
        QString path;
        ~JournalCleanup() { QFile::remove(path); }
    } journal{copyPath + QStringLiteral("-journal")};

    {
        // Keyed with the same key before the copy: SQLCipher then writes the pages encrypted
        // with it. Without a key on this side it would write them out in plain text.
        keyedFile::Handle copy;
        if (!keyedFile::open(copy, copyPath, key, SQLITE_OPEN_READWRITE))
            return failed(writeFailure(keyedFile::failureCode(copy), folder));
        sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
        if (!backup)
            return failed(writeFailure(sqlite3_errcode(copy.db), folder));
        code = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (code != SQLITE_DONE)
            return failed(writeFailure(code, folder));
        if (finished != SQLITE_OK)
            return failed(writeFailure(finished, folder));
        sqlite3_exec(source.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(source.release());
        if (sqlite3_close(copy.release()) != SQLITE_OK)
            return failed(writeFailure(SQLITE_IOERR, folder));
    }

    const QString problem = verifyCopy(copyPath, key, *customers, *categories);
    if (!problem.isEmpty())
        return failed(problem);
    if (!flushToDisk(copyPath))
        return failed(QStringLiteral("备份文件无法写入磁盘：%1").arg(folder));

    const QString file = renameToBackup(copyPath, dir, now);
    if (file.isEmpty())
        return failed(QStringLiteral("备份文件无法改名：%1").arg(folder));
    temporary.setAutoRemove(false);
    flushFolder(folder);

    BackupOutcome outcome;
    outcome.ok = true;
    outcome.file = file;
    outcome.customers = *customers;
    outcome.categories = *categories;
    return outcome;
}

std::optional<QDateTime> DatabaseBackup::newestBackupTime(const QString& folder)
{
    const QList<BackupFile> backups = backupsIn(folder);
    if (backups.isEmpty())
        return std::nullopt;
    return backups.first().time;
}

bool DatabaseBackup::isDue(const QString& folder, int intervalHours, const QDateTime& now)
{
    for (const BackupFile& backup : backupsIn(folder)) {
        if (backup.time <= now)
            return backup.time.secsTo(now) >= qint64(intervalHours) * 3600;
    }
    return true;
}

QStringList DatabaseBackup::prune(const QString& folder, int keepNewest, const QDate& today)
{
    const QList<BackupFile> backups = backupsIn(folder);
    const QDate thisMonth(today.year(), today.month(), 1);
    const QDate firstMonth = thisMonth.addMonths(-11);
    const QDate afterThisMonth = thisMonth.addMonths(1);

    QStringList removed;
    QList<QDate> monthsKept;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        const QDate day = backups[i].time.date();
        const QDate month(day.year(), day.month(), 1);
        bool keep = i < keepNewest;
        // Newest first, so the first backup met in a month is that month's newest.
        if (month >= firstMonth && month < afterThisMonth && !monthsKept.contains(month)) {
            monthsKept.append(month);
            keep = true;
        }
        if (!keep && QFile::remove(QDir(folder).filePath(backups[i].name)))
            removed.append(backups[i].name);
    }
    return removed;
}
