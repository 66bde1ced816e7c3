#include "db/safety/DatabaseRestore.h"

#include "db/DataChanges.h"
#include "db/Database.h"
#include "db/safety/BackupFiles.h"
#include "db/safety/DatabaseBackup.h"
#include "db/safety/DatabaseRekey.h"
#include "db/sqlcipher/FileSchema.h"
#include "db/sqlcipher/KeyedFile.h"
#include "os/DiskWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

namespace {

RestoreOutcome failed(const QString& reason)
{
    RestoreOutcome outcome;
    outcome.error = reason;
    return outcome;
}

// Copies the bytes to an open file, which is then flushed to the disk. The reason when it
// failed, or empty.
QString copyBytes(const QString& from, QFile& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取备份文件：%1").arg(QDir::toNativeSeparators(from));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            return QStringLiteral("无法读取备份文件：%1").arg(QDir::toNativeSeparators(from));
        if (read == 0)
            break;
        if (to.write(buffer.constData(), read) != read)
            return QStringLiteral("无法在数据库所在的文件夹写入（磁盘空间不足或没有写入权限）：%1")
                .arg(QDir::toNativeSeparators(QFileInfo(to.fileName()).absolutePath()));
    }
    if (!to.flush())
        return QStringLiteral("无法在数据库所在的文件夹写入：%1")
            .arg(QDir::toNativeSeparators(QFileInfo(to.fileName()).absolutePath()));
    return QString();
}

// A byte-for-byte copy of a database file that no longer opens, named
// okdata-YYYYMMDD-HHMMSS-替换前.db in the backup folder; the copy's path, or empty.
QString keepDamagedFile(const QString& databaseFile, const QString& backupFolder,
                        const QDateTime& now)
{
    if (!QDir().mkpath(backupFolder))
        return QString();
    const QString target =
        QDir(backupFolder)
            .filePath(QStringLiteral("okdata-%1-替换前.db")
                          .arg(now.toLocalTime().toString(backupFiles::timeFormat)));
    if (!diskWrites::copyToDisk(databaseFile, target))
        return QString();
    diskWrites::flushFolder(backupFolder);
    return target;
}

// A file longer than its pages passes every check of its pages, and a restore would copy
// the rest too, however large: its size must be the pages' to the byte. The reason when it is
// not, in the user's words.
QString sizeFault(sqlite3* db, const QString& file, int* code)
{
    const std::optional<qint64> pages = keyedFile::countRows(db, "PRAGMA page_count", code);
    const std::optional<qint64> pageSize =
        pages ? keyedFile::countRows(db, "PRAGMA page_size", code) : std::nullopt;
    if (!pages || !pageSize)
        return QString();
    *code = SQLITE_OK;
    const qint64 size = QFileInfo(file).size();
    if (size == *pages * *pageSize)
        return QString();
    return QStringLiteral("文件大小与其中的页数不符：文件有 %1 字节，按页数应为 %2 字节。")
        .arg(size)
        .arg(*pages * *pageSize);
}

// Encrypts the copy of a backup, which opens with `from`, again with `to`, in the format the
// backup was written in (the database is upgraded when it is opened).
bool reencryptCopy(const QString& copy, const QString& from, const QString& to)
{
    keyedFile::Format format = keyedFile::Format::Current;
    {
        keyedFile::Handle handle;
        if (keyedFile::openExisting(handle, copy, from, SQLITE_OPEN_READONLY, &format) != SQLITE_OK)
            return false;
    }
    return DatabaseRekey::reencrypt(copy, from, to, format).ok;
}

} // namespace

QList<BackupEntry> DatabaseRestore::list(const QString& folder)
{
    QList<BackupEntry> entries;
    const QDir dir(folder);
    for (const backupFiles::BackupFile& backup : backupFiles::backupsIn(folder)) {
        const QFileInfo info(dir.filePath(backup.name));
        entries.append({info.absoluteFilePath(), backup.time, info.size()});
    }
    return entries;
}

BackupCheck DatabaseRestore::check(const QString& file, const QString& key,
                                   const std::atomic<bool>* stop)
{
    BackupCheck result;
    if (!QFileInfo(file).isFile())
        return result;
    // Backups taken before the new file format are in SQLCipher 3's; once put back, the file
    // is upgraded as it is opened.
    keyedFile::Handle handle;
    keyedFile::Format format = keyedFile::Format::Current;
    int code = keyedFile::openExisting(handle, file, key, SQLITE_OPEN_READONLY, &format);
    if (code == SQLITE_OK && stop)
        keyedFile::stopWhen(handle.db, stop);
    if (code == SQLITE_OK)
        result.reason = FileSchema::foreignPart(handle.db, &code);
    if (code == SQLITE_OK && result.reason.isEmpty())
        result.reason = sizeFault(handle.db, file, &code);
    if (code == SQLITE_OK && result.reason.isEmpty()) {
        if (keyedFile::passesIntegrityCheck(handle.db, &code))
            code = SQLITE_OK;
        else if (code == SQLITE_ROW)
            result.reason = QStringLiteral("文件内容没有通过完整性检查。");
    }
    if (!result.reason.isEmpty()) {
        result.state = BackupCheck::State::Damaged;
        return result;
    }
    if (code != SQLITE_OK) {
        // SQLCipher cannot tell a wrong key from a ruined first page: both fail to decrypt it.
        switch (code & 0xff) {
        case SQLITE_NOTADB:
            result.state = BackupCheck::State::OtherKey;
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
            break;
        default:
            result.state = BackupCheck::State::Damaged;
            result.reason = QStringLiteral("文件内容无法读取。");
        }
        return result;
    }
    const std::optional<qint64> customers =
        keyedFile::countRows(handle.db, "select count(*) from khxx", &code);
    const std::optional<qint64> categories =
        keyedFile::countRows(handle.db, "select count(*) from lb", &code);
    // Our own tables, which a sound file lets count.
    if (!customers || !categories) {
        result.state = BackupCheck::State::Damaged;
        result.reason = QStringLiteral("无法读取其中的客户和空间类型。");
        return result;
    }
    result.state = BackupCheck::State::Intact;
    result.customers = *customers;
    result.categories = *categories;
    return result;
}

QString DatabaseRestore::refusal(const BackupCheck& check, const QString& file)
{
    const QString name = QDir::toNativeSeparators(file);
    switch (check.state) {
    case BackupCheck::State::Damaged:
        if (!check.reason.isEmpty())
            return QStringLiteral("这份备份已经损坏，不能用来恢复：%1\n原因：%2")
                .arg(name, check.reason);
        return QStringLiteral("这份备份已经损坏，不能用来恢复：%1").arg(name);
    case BackupCheck::State::OtherKey:
        return QStringLiteral("这份备份无法用当前的数据库密码打开（密码不同，或者文件已损坏），"
                              "不能用来恢复：%1")
            .arg(name);
    case BackupCheck::State::Missing:
        return QStringLiteral("找不到或无法读取这份备份：%1").arg(name);
    case BackupCheck::State::Intact:
        break;
    }
    return QString();
}

bool DatabaseRestore::opensWith(const QString& file, const QString& key)
{
    if (!QFileInfo(file).isFile())
        return false;
    keyedFile::Handle handle;
    keyedFile::Format format = keyedFile::Format::Current;
    return keyedFile::openExisting(handle, file, key, SQLITE_OPEN_READONLY, &format) == SQLITE_OK;
}

RestoreOutcome DatabaseRestore::restore(const QString& databaseFile, const QString& key,
                                        const QString& backupFile, const QString& backupFolder,
                                        const QDateTime& now,
                                        const std::optional<QString>& backupKey)
{
    const QString opening = backupKey.value_or(key);
    const BackupCheck chosen = check(backupFile, opening);
    if (chosen.state != BackupCheck::State::Intact)
        return failed(refusal(chosen, backupFile));

    // A database reached through a symbolic link (from a folder that several seats share) is
    // restored where the link points: the link stays a link, and every seat sees the backup's
    // customers instead of going on with the old file while this one has a private copy.
    const QString target = diskWrites::finalTarget(databaseFile);
    if (target.isEmpty())
        return failed(QStringLiteral("数据库文件的链接绕了一圈指回自己，找不到真正的数据库文件，"
                                     "所以没有恢复：%1")
                          .arg(QDir::toNativeSeparators(databaseFile)));
    const QFileInfo database(target);
    const QString databaseFolder = database.absolutePath();
    const QString folderName = QDir::toNativeSeparators(databaseFolder);
    const QStorageInfo storage(databaseFolder);
    if (storage.isValid() && storage.bytesAvailable() >= 0
        && storage.bytesAvailable() < QFileInfo(backupFile).size())
        return failed(QStringLiteral("磁盘空间不足，无法恢复：%1").arg(folderName));

    backupFiles::removeAbandonedCopies(databaseFolder, backupFiles::restoreCopyPrefix);
    // Made first, so that a folder that cannot be written is found before anything is done.
    QTemporaryFile temporary(
        QDir(databaseFolder)
            .filePath(backupFiles::restoreCopyPrefix + QStringLiteral("-XXXXXX.tmp")));
    if (!temporary.open()) {
        if (target != QFileInfo(databaseFile).absoluteFilePath())
            return failed(QStringLiteral("数据库文件是指向 %1 的链接，但无法在那个文件夹写入，"
                                         "所以没有恢复：%2")
                              .arg(QDir::toNativeSeparators(target), folderName));
        return failed(QStringLiteral("无法在数据库所在的文件夹写入：%1").arg(folderName));
    }

    // The file about to be replaced is kept as a backup of its own, so a restore of the wrong
    // date can itself be undone. Without that copy, nothing is replaced.
    RestoreOutcome outcome;
    if (database.exists()) {
        const BackupOutcome safety = DatabaseBackup::write(databaseFile, key, backupFolder, now);
        if (safety.ok) {
            outcome.safetyBackup = safety.file;
        } else if (check(databaseFile, key).state == BackupCheck::State::Intact) {
            // A sound file that could not be backed up: the folder is the trouble.
            return failed(QStringLiteral("恢复之前要先备份现在的数据库，但这份备份没有完成，"
                                         "所以没有恢复。\n原因：%1")
                              .arg(safety.error));
        } else {
            // A damaged file is what a restore is for, and it cannot pass a backup's checks.
            // Its bytes are kept as they are, under a name the backup list does not take up.
            outcome.safetyBackup = keepDamagedFile(databaseFile, backupFolder, now);
            if (outcome.safetyBackup.isEmpty())
                return failed(QStringLiteral("恢复之前无法保存现在的数据库文件，所以没有恢复："
                                             "%1")
                                  .arg(QDir::toNativeSeparators(backupFolder)));
        }
    }

    const QString copyError = copyBytes(backupFile, temporary);
    temporary.close();
    if (!copyError.isEmpty())
        return failed(copyError);
    // The bytes that go into place are checked themselves: a copy that went wrong on the way
    // is caught before it replaces anything.
    const auto copyChecksOut = [&](const QString& copyKey) {
        const BackupCheck copied = check(temporary.fileName(), copyKey);
        return copied.state == BackupCheck::State::Intact && copied.customers == chosen.customers
               && copied.categories == chosen.categories;
    };
    if (!copyChecksOut(opening))
        return failed(QStringLiteral("备份复制到数据库所在的文件夹后没有通过检查，所以没有恢复：%1")
                          .arg(folderName));
    if (opening != key
        && (!reencryptCopy(temporary.fileName(), opening, key) || !copyChecksOut(key)))
        return failed(QStringLiteral("这份备份没能改用现在的数据库密码加密，所以没有恢复：%1")
                          .arg(QDir::toNativeSeparators(backupFile)));
    // The restored file is used by the same people as the one it replaces: a file shared
    // through its group (0660) stays shared, instead of becoming this user's alone.
    if (database.exists() && !diskWrites::takeOwnerAndMode(target, temporary.fileName()))
        return failed(QStringLiteral("无法在数据库所在的文件夹写入：%1").arg(folderName));
    if (!diskWrites::flushToDisk(temporary.fileName()))
        return failed(QStringLiteral("无法把恢复的文件写入磁盘：%1").arg(folderName));

    // A rollback journal left by a crash belongs to the file being replaced; beside the
    // restored file SQLite would play it back into pages it never belonged to.
    const QString journal = target + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        return failed(QStringLiteral("无法删除旧数据库留下的日志文件：%1")
                          .arg(QDir::toNativeSeparators(journal)));
    if (!diskWrites::replaceFile(temporary.fileName(), target))
        return failed(QStringLiteral("无法替换数据库文件（可能正被其他程序使用）：%1")
                          .arg(QDir::toNativeSeparators(databaseFile)));
    temporary.setAutoRemove(false);
    diskWrites::flushFolder(databaseFolder);

    outcome.ok = true;
    outcome.customers = chosen.customers;
    outcome.categories = chosen.categories;
    return outcome;
}

bool DatabaseRestore::reopen(Database& database, const Configuration& configuration,
                             const QString& programFolder, const RestoreOutcome& outcome,
                             const QDateTime& backupTime)
{
    if (!database.open(configuration, programFolder))
        return false;
    if (outcome.ok)
        database.changes().announceDatabaseReplaced(backupTime);
    return true;
}
