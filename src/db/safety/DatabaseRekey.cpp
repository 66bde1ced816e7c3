/*
 * Changes the key of a database file between two backups. The old key is tried first, then a
 * backup is taken under it, the file is re-encrypted and checked through fresh connections, and a
 * second backup is taken under the new key. A failure before the second backup ends the run with a
 * reason for the user.
 */
#include "db/safety/DatabaseRekey.h"

#include "db/safety/DatabaseBackup.h"
#include "db/sqlcipher/KeyedFile.h"
#include "os/SecretMemory.h"

#include <sqlcipher/sqlite3.h>

namespace {

// Added only to failures up to and including the rekey call. Once that has succeeded the file may
// already need the new key, so later failures leave it out.
const QString unchanged = QStringLiteral("\n\n数据库密码没有修改。");

// Whether the file reads with the key; *code is the result of the first read.
bool opensWith(const QString& path, const QString& key, int* code,
               keyedFile::Format format = keyedFile::Format::Current)
{
    keyedFile::Handle handle;
    if (!keyedFile::open(handle, path, key, SQLITE_OPEN_READONLY, format)) {
        *code = keyedFile::failureCode(handle);
        return false;
    }
    *code = keyedFile::readSchema(handle.db);
    return *code == SQLITE_OK;
}

RekeyOutcome rekeyFailed(const QString& reason)
{
    RekeyOutcome outcome;
    outcome.error = reason;
    return outcome;
}

} // namespace

RekeyOutcome DatabaseRekey::change(const QString& databaseFile, const QString& oldKey,
                                   const QString& newKey, const QString& backupFolder,
                                   const QDateTime& now)
{
    int code = SQLITE_OK;
    if (!opensWith(databaseFile, oldKey, &code)) {
        RekeyOutcome outcome =
            rekeyFailed(keyedFile::rejectsKey(code, databaseFile)
                            ? QStringLiteral("原密码不正确。")
                            : keyedFile::reasonFor(code, databaseFile) + unchanged);
        // Stays false when the file could not be read for some other reason, so the caller can
        // tell a wrong password from a damaged or unreachable file.
        outcome.oldKeyRefused = keyedFile::rejectsKey(code, databaseFile);
        return outcome;
    }

    // Should anything go wrong from here on, this copy holds every customer under the old key.
    const BackupOutcome backup = DatabaseBackup::write(databaseFile, oldKey, backupFolder, now);
    if (!backup.ok)
        return rekeyFailed(QStringLiteral("修改密码前的备份没有成功：") + backup.error + unchanged);

    RekeyOutcome outcome = reencrypt(databaseFile, oldKey, newKey);
    outcome.backupFile = backup.file;
    if (!outcome.ok) {
        if (!outcome.oldKeyRefused)
            outcome.error += QStringLiteral("\n\n修改前的数据已备份在：%1").arg(backup.file);
        return outcome;
    }
    // Both backups get the same time, so when the first is okdata-20240131-120000.db this one
    // becomes okdata-20240131-120000-2.db and sorts as the newer. Its failure leaves ok true,
    // because the key has already changed.
    const BackupOutcome after = DatabaseBackup::write(databaseFile, newKey, backupFolder, now);
    if (after.ok)
        outcome.newKeyBackupFile = after.file;
    else
        outcome.newKeyBackupError = after.error;
    return outcome;
}

RekeyOutcome DatabaseRekey::reencrypt(const QString& databaseFile, const QString& oldKey,
                                      const QString& newKey, keyedFile::Format format)
{
    int code = SQLITE_OK;
    {
        // This scope ends the writing connection before the checks below open the file anew; they
        // must read what is on disk with a key of their own.
        keyedFile::Handle handle;
        if (!keyedFile::open(handle, databaseFile, oldKey, SQLITE_OPEN_READWRITE, format))
            return rekeyFailed(keyedFile::reasonFor(keyedFile::failureCode(handle), databaseFile)
                               + unchanged);
        {
            const secretMemory::Utf8 key(newKey);
            code = sqlite3_rekey(handle.db, key.data(), key.size());
        }
        if (code != SQLITE_OK)
            return rekeyFailed(keyedFile::reasonFor(code, databaseFile) + unchanged);
        if (sqlite3_close(handle.release()) != SQLITE_OK)
            return rekeyFailed(QStringLiteral("无法关闭数据库文件：%1").arg(databaseFile));
    }

    bool newKeyOpens = false;
    {
        keyedFile::Handle check;
        newKeyOpens = keyedFile::open(check, databaseFile, newKey, SQLITE_OPEN_READONLY, format)
                      && keyedFile::passesIntegrityCheck(check.db);
    }
    // The two keys must differ: with equal ones the old key still opens the file, and the change
    // is reported as failed.
    if (!newKeyOpens || opensWith(databaseFile, oldKey, &code, format))
        return rekeyFailed(QStringLiteral("修改密码后的数据库没有通过检查。"));

    RekeyOutcome outcome;
    outcome.ok = true;
    return outcome;
}
