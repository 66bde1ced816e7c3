#include "db/safety/DatabaseBackup.h"

#include "db/safety/BackupFiles.h"
#include "db/sqlcipher/KeyedFile.h"
#include "os/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using backupFiles::BackupFile;
using backupFiles::backupsIn;
using diskWrites::flushFolder;
using keyedFile::countRows;
const QString& kTimeFormat = backupFiles::timeFormat;

// Starts with a dot and ends in .tmp, so that neither the backup list nor a person browsing
// the folder takes a copy still being made for a backup.
const QString kTemporaryPrefix = QStringLiteral(".okdata-backup");
const QString kTemporaryTemplate = kTemporaryPrefix + QStringLiteral("-XXXXXX.tmp");

std::optional<QByteArray> firstValue(sqlite3* db, const QByteArray& sql, int* code)
{
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (*code == SQLITE_OK)
        *code = sqlite3_step(statement);
    std::optional<QByteArray> value;
    if (*code == SQLITE_ROW)
        value = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else if (*code == SQLITE_OK || *code == SQLITE_DONE)
        *code = SQLITE_ERROR;
    sqlite3_finalize(statement);
    return value;
}

// What a write into the backup folder that the system refused means to the user, from the
// system's error number.
QString systemWriteFailure(int error, const QString& folder)
{
    switch (error) {
    // A file-size limit (EFBIG: the file system's largest file, or a limit on the process)
    // stops the copy exactly as a full disk does, and the remedy is the same: another folder.
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘空间不足：%1").arg(folder);
    case EACCES:
    case EPERM:
#ifdef EROFS
    case EROFS:
#endif
        return QStringLiteral("备份文件夹不可写入：%1").arg(folder);
    default:
        return QStringLiteral("备份文件写入失败（%1）：%2")
            .arg(QString::fromLocal8Bit(std::strerror(error)), folder);
    }
}

// What a failed write of SQLite into the backup folder means to the user. An I/O error is told
// apart by the system's error number behind it: a write that stops at a file-size limit comes
// back from SQLite as a plain I/O error, not as "disk full".
QString writeFailure(int code, sqlite3* db, const QString& folder)
{
#ifndef Q_OS_WIN // there the number is the system's own error code, not errno
    const int error = db ? sqlite3_system_errno(db) : 0;
    if ((code & 0xff) == SQLITE_IOERR && error != 0)
        return systemWriteFailure(error, folder);
#endif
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

QString flushFailure(int error, const QString& folder)
{
    if (error == ENOSPC || error == EFBIG)
        return systemWriteFailure(error, folder);
    return QStringLiteral("备份文件无法写入磁盘：%1").arg(folder);
}

// Copies the database file's bytes, encrypted as they are, into the open copy. The caller
// holds a read transaction on `source` in rollback-journal mode: its shared lock keeps every
// writer from changing the file, so the bytes are one committed state and the copy needs no
// page decrypted or encrypted again. The bytes are read through the connection's own file
// handle: on POSIX, closing any other descriptor of the database file would drop every lock
// this process holds on it, the window's own connection's included.
QString copyFileBytes(sqlite3* source, QFile& copy, const QString& databaseFile,
                      const QString& folder)
{
    sqlite3_file* file = nullptr;
    int code = sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (code != SQLITE_OK || !file || !file->pMethods)
        return keyedFile::reasonFor(code != SQLITE_OK ? code : SQLITE_ERROR, databaseFile);
    sqlite3_int64 size = 0;
    code = file->pMethods->xFileSize(file, &size);
    if (code != SQLITE_OK)
        return keyedFile::reasonFor(code, databaseFile);

    QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size; offset += buffer.size()) {
        const int amount = int(std::min<sqlite3_int64>(buffer.size(), size - offset));
        code = file->pMethods->xRead(file, buffer.data(), amount, offset);
        if (code != SQLITE_OK)
            return keyedFile::reasonFor(code, databaseFile);
        if (const int error = diskWrites::appendAll(copy, buffer.constData(), amount))
            return systemWriteFailure(error, folder);
    }
    return QString();
}

// Copies the database page by page through SQLite's backup API into the closed, empty file at
// copyPath, then commits the read transaction on `source`. For a database in write-ahead-log
// mode, whose committed pages may still sit in the log beside the file.
QString copyThroughBackupApi(sqlite3* source, const QString& copyPath, const QString& key,
                             const QString& folder)
{
    // Keyed with the same key before the copy: SQLCipher then writes the pages encrypted with
    // it. Without a key on this side it would write them out in plain text.
    keyedFile::Handle copy;
    if (!keyedFile::open(copy, copyPath, key, SQLITE_OPEN_READWRITE))
        return writeFailure(keyedFile::failureCode(copy), copy.db, folder);
    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source, "main");
    if (!backup)
        return writeFailure(sqlite3_errcode(copy.db), copy.db, folder);
    const int code = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE)
        return writeFailure(code, copy.db, folder);
    if (finished != SQLITE_OK)
        return writeFailure(finished, copy.db, folder);
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    // The copy took the log mode with the first page; a backup is one file, without a log
    // that would have to travel with it.
    int modeCode = SQLITE_OK;
    const std::optional<QByteArray> mode =
        firstValue(copy.db, "PRAGMA journal_mode = DELETE", &modeCode);
    if (!mode || *mode != "delete")
        return writeFailure(modeCode, copy.db, folder);
    if (sqlite3_close(copy.release()) != SQLITE_OK)
        return writeFailure(SQLITE_IOERR, nullptr, folder);
    return QString();
}

// The reason the copy, open as `schema` of `db`, is not a backup to keep, or empty.
QString checkCopy(sqlite3* db, const QByteArray& schema, qint64 customers, qint64 categories)
{
    const QString prefix = QStringLiteral("备份校验失败：");
    int code = SQLITE_OK;
    const std::optional<QByteArray> integrity =
        firstValue(db, "PRAGMA " + schema + ".integrity_check", &code);
    if (code == SQLITE_NOTADB)
        return prefix + QStringLiteral("无法打开备份文件");
    if (integrity != "ok")
        return prefix + QStringLiteral("完整性检查未通过");
    const std::optional<qint64> copiedCustomers =
        countRows(db, "select count(*) from " + schema + ".khxx", &code);
    const std::optional<qint64> copiedCategories =
        countRows(db, "select count(*) from " + schema + ".lb", &code);
    if (copiedCustomers != customers || copiedCategories != categories)
        return prefix + QStringLiteral("备份中的记录数与数据库不符");
    return QString();
}

// Checks a copy of the source's bytes through the source's own connection. Attached without a
// key, the copy is read with the key the connection derived from the password and the salt at
// the start of the file, which the copy shares: the same as opening it with the password, minus
// the deliberately slow key derivation. Attached read-only, as the connection was opened, so
// that checking never writes to the copy.
QString checkAttachedCopy(sqlite3* source, const QString& copyPath, qint64 customers,
                          qint64 categories)
{
    sqlite3_stmt* attach = nullptr;
    int code =
        sqlite3_prepare_v2(source, "ATTACH DATABASE ?1 AS backup_copy", -1, &attach, nullptr);
    const QByteArray path = copyPath.toUtf8();
    if (code == SQLITE_OK)
        code = sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_STATIC);
    if (code == SQLITE_OK)
        code = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (code != SQLITE_DONE)
        return QStringLiteral("备份校验失败：无法打开备份文件");
    // Room for every page of the copy, so that the integrity check decrypts each page once
    // instead of again whenever it comes back to a table's page from an index (at 100,000
    // customers this takes a third off the check), and the counts after it read pages already
    // decrypted. Up to 64 MiB: beyond, the check works in a part of the file at a time.
    const qint64 kibibytes = std::min<qint64>(QFileInfo(copyPath).size() / 1024 + 1024, 64 * 1024);
    const QByteArray cacheSize =
        "PRAGMA backup_copy.cache_size = -" + QByteArray::number(kibibytes);
    sqlite3_exec(source, cacheSize.constData(), nullptr, nullptr, nullptr);
    const QString problem = checkCopy(source, "backup_copy", customers, categories);
    // Closed before the copy is renamed: Windows renames no open file.
    sqlite3_exec(source, "DETACH DATABASE backup_copy", nullptr, nullptr, nullptr);
    return problem;
}

// The same checks on a copy with a salt of its own, opened with the password.
QString checkSeparateCopy(const QString& copyPath, const QString& key, qint64 customers,
                          qint64 categories)
{
    keyedFile::Handle copy;
    if (!keyedFile::open(copy, copyPath, key, SQLITE_OPEN_READONLY))
        return QStringLiteral("备份校验失败：无法打开备份文件");
    return checkCopy(copy.db, "main", customers, categories);
}

// A copy that reads without the key would hand the customer list to anyone who finds it.
QString checkEncrypted(const QString& copyPath)
{
    keyedFile::Handle plain;
    // File names go to SQLite in UTF-8 (see keyedFile::open).
    if (sqlite3_open_v2(copyPath.toUtf8().constData(), &plain.db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && keyedFile::readSchema(plain.db) == SQLITE_OK)
        return QStringLiteral("备份校验失败：备份文件没有加密");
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
        // Never replaces anything at the name: a backup taken meanwhile by another copy of the
        // program stays, and a link planted there is neither followed nor replaced.
        const int error = diskWrites::renameWithoutReplacing(temporary, target);
        if (error == 0)
            return target;
        if (error != EEXIST)
            return QString();
    }
    return QString();
}

BackupOutcome backupFailed(const QString& reason)
{
    BackupOutcome outcome;
    outcome.error = reason;
    return outcome;
}

// Makes the copy at the temporary file's name and checks it: empty when it passed every check
// and is on the disk, or the reason it did not.
QString makeVerifiedCopy(const QString& databaseFile, const QString& key, const QString& folder,
                         QTemporaryFile& temporary, qint64* customers, qint64* categories)
{
    keyedFile::Handle source;
    // Read-only: a backup must never be the cause of a change to the data it keeps.
    if (!keyedFile::open(source, databaseFile, key, SQLITE_OPEN_READONLY))
        return keyedFile::reasonFor(keyedFile::failureCode(source), databaseFile);

    // One read transaction around the counts and the copy, so that both see the same moment
    // while other connections go on saving.
    int code = sqlite3_exec(source.db, "BEGIN", nullptr, nullptr, nullptr);
    std::optional<qint64> customersNow, categoriesNow;
    std::optional<QByteArray> mode;
    if (code == SQLITE_OK)
        customersNow = countRows(source.db, "select count(*) from khxx", &code);
    if (customersNow)
        categoriesNow = countRows(source.db, "select count(*) from lb", &code);
    if (categoriesNow)
        mode = firstValue(source.db, "PRAGMA journal_mode", &code);
    if (!mode)
        return keyedFile::reasonFor(code, databaseFile);
    *customers = *customersNow;
    *categories = *categoriesNow;
    const QString copyPath = temporary.fileName();

    QString problem;
    if (*mode == "wal") {
        // In this mode a read transaction does not hold writers off the file, and the newest
        // commits may be in the log alone: the file's bytes are no copy of the database.
        temporary.close();
        problem = copyThroughBackupApi(source.db, copyPath, key, folder);
        if (problem.isEmpty())
            problem = checkSeparateCopy(copyPath, key, *customers, *categories);
        if (problem.isEmpty()) {
            if (const int error = temporary.open() ? diskWrites::flushOpenFile(temporary) : EIO)
                problem = flushFailure(error, folder);
            temporary.close();
        }
    } else {
        problem = copyFileBytes(source.db, temporary, databaseFile, folder);
        // The copy is whole: writers may go on while it is checked.
        sqlite3_exec(source.db, "COMMIT", nullptr, nullptr, nullptr);
        if (problem.isEmpty()) {
            if (const int error = diskWrites::flushOpenFile(temporary))
                problem = flushFailure(error, folder);
        }
        temporary.close();
        if (problem.isEmpty())
            problem = checkAttachedCopy(source.db, copyPath, *customers, *categories);
    }
    if (problem.isEmpty())
        problem = checkEncrypted(copyPath);
    return problem;
}

} // namespace

BackupOutcome DatabaseBackup::write(const QString& databaseFile, const QString& key,
                                    const QString& folder, const QDateTime& now)
{
    const QDir dir(folder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return backupFailed(QStringLiteral("备份文件夹无法创建：%1").arg(folder));
    backupFiles::removeAbandonedCopies(folder, kTemporaryPrefix);
    // A restore killed half way leaves its copy beside the database, and restores are rare:
    // the backups, which run every few hours, sweep those too.
    if (const QString database = diskWrites::finalTarget(databaseFile); !database.isEmpty())
        backupFiles::removeAbandonedCopies(QFileInfo(database).absolutePath(),
                                           backupFiles::restoreCopyPrefix);

    // The copy is as large as the file; better refused now than half written.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < QFileInfo(databaseFile).size())
        return backupFailed(QStringLiteral("磁盘空间不足：%1").arg(folder));

    QTemporaryFile temporary(dir.filePath(kTemporaryTemplate));
    if (!temporary.open())
        return backupFailed(QStringLiteral("备份文件夹不可写入：%1").arg(folder));
    // The copy's rollback journal, should a copy through the backup API fail between writing it
    // and deleting it.
    struct JournalCleanup {
        QString path;
        ~JournalCleanup() { QFile::remove(path); }
    } journal{temporary.fileName() + QStringLiteral("-journal")};

    BackupOutcome outcome;
    const QString problem = makeVerifiedCopy(databaseFile, key, folder, temporary,
                                             &outcome.customers, &outcome.categories);
    if (!problem.isEmpty())
        return backupFailed(problem);

    outcome.file = renameToBackup(temporary.fileName(), dir, now);
    if (outcome.file.isEmpty())
        return backupFailed(QStringLiteral("备份文件无法改名：%1").arg(folder));
    temporary.setAutoRemove(false);
    flushFolder(folder);
    outcome.ok = true;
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
