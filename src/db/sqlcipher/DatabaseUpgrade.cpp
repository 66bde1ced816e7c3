#include "db/sqlcipher/DatabaseUpgrade.h"

#include "db/sqlcipher/FileSchema.h"
#include "db/sqlcipher/KeyedFile.h"
#include "db/sqlcipher/SqliteBinding.h"
#include "os/DiskWrites.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

#include <optional>

namespace {

using keyedFile::Format;
using keyedFile::Handle;

// Beside the database, hidden and ending in .tmp like the backup's and the restore's own.
const QString kUpgradeTemplate = QStringLiteral(".okdata-upgrade-XXXXXX.tmp");
const QString kTemporaryPattern = QStringLiteral(".okdata-upgrade-*.tmp*");
const QString kLockName = QStringLiteral(".okdata-upgrade.lock");
// Long enough for another copy of the program to upgrade a large file on a slow disk.
constexpr int kLockWaitMs = 120000;
// A copy writes who it is into the lock's file the moment it has made it: an empty one older
// than this was left by a copy killed in between.
constexpr qint64 kAbandonedLockMs = 2000;
constexpr int kLockRetryMs = 250;

// Takes the upgrade's lock, waiting for another copy that holds it. QLockFile takes a lock over
// when the copy named in it is gone, but never one that names nobody while no stale time is set
// (a stale time would break into a long upgrade); such an empty file is removed here.
bool takeUpgradeLock(QLockFile& lock, const QString& path)
{
    QDeadlineTimer deadline(kLockWaitMs);
    while (!lock.tryLock(kLockRetryMs)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        const QFileInfo left(path);
        if (left.exists() && left.size() == 0
            && left.lastModified().msecsTo(QDateTime::currentDateTime()) > kAbandonedLockMs)
            QFile::remove(path);
    }
    return true;
}

UpgradeOutcome upgradeFailed(const QString& reason)
{
    UpgradeOutcome outcome;
    outcome.error = reason;
    return outcome;
}

QString folderName(const QDir& folder) { return QDir::toNativeSeparators(folder.absolutePath()); }

QString cannotWrite(const QDir& folder)
{
    return QStringLiteral("无法在数据库所在的文件夹写入（磁盘空间不足或没有写入权限）：%1")
        .arg(folderName(folder));
}

// Removes what an upgrade that was cut off left: its new file and that file's journal. Only an
// upgrade that holds the lock writes them.
void removeLeftovers(const QDir& folder)
{
    for (const QString& name : folder.entryList({kTemporaryPattern}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

// The rows of every table, by name; nullopt when a read failed, with its code in *code.
std::optional<QMap<QString, qint64>> rowsPerTable(sqlite3* db, int* code)
{
    QStringList tables;
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1,
                               &statement, nullptr);
    while (*code == SQLITE_OK && (*code = sqlite3_step(statement)) == SQLITE_ROW) {
        tables << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        *code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (*code != SQLITE_DONE)
        return std::nullopt;
    QMap<QString, qint64> rows;
    for (QString table : std::as_const(tables)) {
        const QByteArray sql = "select count(*) from \""
                               + table.replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8()
                               + '"';
        const std::optional<qint64> count = keyedFile::countRows(db, sql, code);
        if (!count)
            return std::nullopt;
        rows.insert(table, *count);
    }
    *code = SQLITE_OK;
    return rows;
}

// Runs one statement to its end: SQLITE_OK, else the code it failed with.
int runStatement(sqlite3* db, const QString& sql, const QList<Value>& binds = {})
{
    sqlite3_stmt* statement = prepareBound(db, sql, binds);
    if (!statement)
        return sqlite3_errcode(db);
    int code = sqlite3_step(statement);
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Writes every table, index and row of the open file into the empty file at `path`, encrypted
// with the key in the current format: a database attached with a key of its own gets the
// library's defaults, not the compatibility settings of the connection's main file. The
// result code of the export.
int exportInto(sqlite3* db, const QString& path, const QString& key)
{
    int code = runStatement(db, QStringLiteral("ATTACH DATABASE ?1 AS upgraded KEY ?2"),
                            {Value::text(path), Value::text(key)});
    if (code != SQLITE_OK)
        return code;
    code = runStatement(db, QStringLiteral("SELECT sqlcipher_export('upgraded')"));
    // Closed before the file is checked and renamed: Windows renames no open file.
    const int detached = runStatement(db, QStringLiteral("DETACH DATABASE upgraded"));
    return code != SQLITE_OK ? code : detached;
}

// Whether the new file opens with the key in the current format, is sound throughout and holds
// as many rows in every table as the original.
bool holdsTheSameRows(const QString& path, const QString& key, const QMap<QString, qint64>& rows)
{
    Handle copy;
    int code = SQLITE_OK;
    return keyedFile::open(copy, path, key, SQLITE_OPEN_READONLY)
           && keyedFile::passesIntegrityCheck(copy.db) && rowsPerTable(copy.db, &code) == rows;
}

// Keeps the original under the first free okdata-sqlcipher3-YYYYMMDD[-n].db beside it; the
// name it got, or empty when it could not be kept.
QString keepOriginal(const QString& databaseFile, const QDir& folder, const QDate& today)
{
    const QString stem =
        QStringLiteral("okdata-sqlcipher3-") + today.toString(QStringLiteral("yyyyMMdd"));
    for (int sequence = 1; sequence <= 1000; ++sequence) {
        const QString name = sequence == 1 ? stem + QStringLiteral(".db")
                                           : QStringLiteral("%1-%2.db").arg(stem).arg(sequence);
        const QString target = folder.filePath(name);
        // A dangling link at the name is taken too, and is never written through.
        if (diskWrites::nameTaken(target))
            continue;
        return diskWrites::keepAs(databaseFile, target) ? target : QString();
    }
    return QString();
}

} // namespace

UpgradeOutcome DatabaseUpgrade::run(const QString& databaseFile, const QString& key,
                                    const QDate& today)
{
    // A database reached through a symbolic link (from a folder that several seats share) is
    // upgraded where the link points: the link stays a link, every seat finds the upgraded
    // file, the lock is the one they all take, and the original is kept as a second name of
    // the file itself rather than of the link.
    const QString target = diskWrites::finalTarget(databaseFile);
    if (target.isEmpty())
        return upgradeFailed(
            QStringLiteral("数据库文件的链接绕了一圈指回自己，找不到真正的数据库文件：%1")
                .arg(QDir::toNativeSeparators(databaseFile)));
    const QDir folder = QFileInfo(target).absoluteDir();
    const auto folderRefused = [&] {
        if (target == QFileInfo(databaseFile).absoluteFilePath())
            return cannotWrite(folder);
        return QStringLiteral(
                   "数据库文件是指向 %1 的链接，但无法在那个文件夹写入，所以没有升级：%2")
            .arg(QDir::toNativeSeparators(target), folderName(folder));
    };
    // A second copy of the program starting at the same moment waits here, then finds the file
    // in the current format below and leaves it alone.
    const QString lockPath = folder.filePath(kLockName);
    QLockFile lock(lockPath);
    // Stale only when the copy that holds it is gone, however long a large file takes.
    lock.setStaleLockTime(0);
    if (!takeUpgradeLock(lock, lockPath))
        return upgradeFailed(
            lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("另一个墨鸢正在升级数据库文件，请等它完成后再试：%1")
                      .arg(QDir::toNativeSeparators(databaseFile))
                : folderRefused());

    // Expected in the old format; in the current one when another copy got here first.
    Handle original;
    Format format = Format::SqlCipher3;
    int code = keyedFile::openExisting(original, target, key, SQLITE_OPEN_READWRITE, &format);
    if (code == SQLITE_OK && format == Format::Current)
        return UpgradeOutcome{true, {}, {}};
    // The export copies views and triggers too, and counting the rows would run a view: a
    // file that holds more than the program's own tables is left as it is.
    if (code == SQLITE_OK) {
        const QString foreign = FileSchema::foreignPart(original.db, &code);
        if (!foreign.isEmpty())
            return upgradeFailed(QStringLiteral("%1这不是墨鸢的数据库文件：%2")
                                     .arg(foreign, QDir::toNativeSeparators(databaseFile)));
    }
    // From its next read until it is closed, this connection keeps its hold on the file: a seat
    // still running an older version of the program may read but cannot write what the copy
    // would miss.
    if (code == SQLITE_OK)
        code =
            sqlite3_exec(original.db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    const std::optional<QMap<QString, qint64>> rows =
        code == SQLITE_OK ? rowsPerTable(original.db, &code) : std::nullopt;
    if (!rows)
        return upgradeFailed(keyedFile::reasonFor(code, databaseFile));
    removeLeftovers(folder);

    QTemporaryFile upgraded(folder.filePath(kUpgradeTemplate));
    if (!upgraded.open())
        return upgradeFailed(folderRefused());
    upgraded.close();
    code = exportInto(original.db, upgraded.fileName(), key);
    if (code != SQLITE_OK)
        return upgradeFailed(
            (code & 0xff) == SQLITE_FULL
                ? QStringLiteral("磁盘空间不足，无法升级数据库文件：%1").arg(folderName(folder))
                : cannotWrite(folder));
    if (!holdsTheSameRows(upgraded.fileName(), key, *rows))
        return upgradeFailed(
            QStringLiteral("升级后的数据库文件没有通过检查（完整性或记录数不符）。"));
    // The owner, group and permissions the file had, not the temporary file's owner-only
    // ones: the other users of a shared folder keep their access.
    if (!diskWrites::flushToDisk(upgraded.fileName())
        || !diskWrites::takeOwnerAndMode(target, upgraded.fileName()))
        return upgradeFailed(cannotWrite(folder));

    const QString kept = keepOriginal(target, folder, today);
    if (kept.isEmpty())
        return upgradeFailed(QStringLiteral("无法在数据库所在的文件夹保留原来的数据库文件：%1")
                                 .arg(folderName(folder)));
    // Closed before the rename, which Windows refuses for an open file. A seat of an older
    // version that writes from here on writes into the kept original, which is the same file
    // where the file system allows it.
    sqlite3_close(original.release());
    if (!diskWrites::replaceFile(upgraded.fileName(), target))
        return upgradeFailed(QStringLiteral("无法替换数据库文件（可能正被其他程序使用）：%1")
                                 .arg(QDir::toNativeSeparators(databaseFile)));
    upgraded.setAutoRemove(false);
    diskWrites::flushFolder(folder.absolutePath());
    return UpgradeOutcome{true, kept, {}};
}
