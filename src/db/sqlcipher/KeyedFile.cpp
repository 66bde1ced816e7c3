#include "db/sqlcipher/KeyedFile.h"

#include "os/SecretMemory.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace {

// A statement that another copy of the program keeps waiting for a short write finishes
// instead of failing with "database is locked".
constexpr int busyTimeoutMs = 10000;

bool startsAsPlainSqlite(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace

namespace keyedFile {

Handle::~Handle() { sqlite3_close(db); }

sqlite3* Handle::release() { return std::exchange(db, nullptr); }

bool open(Handle& handle, const QString& path, const QString& password, int flags, Format format)
{
    // SQLite takes file names in UTF-8 everywhere; the local 8-bit encoding that QFile would
    // give is the ANSI code page on Windows, which loses a folder such as D:\墨鸢.
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle.db, flags, nullptr) != SQLITE_OK)
        return false;
    {
        // SQLCipher keeps its own copy of the key; ours goes as soon as it is handed over.
        const secretMemory::Utf8 key(password);
        if (sqlite3_key(handle.db, key.data(), key.size()) != SQLITE_OK)
            return false;
    }
    // Before the first read, which is when the page settings take effect.
    if (format == Format::SqlCipher3
        && sqlite3_exec(handle.db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return false;
    // SQLCipher 4 reports every page it cannot decrypt on the standard error output, which a
    // wrong password or a file of the other format gives by design; the program tells the user
    // in its own words instead. Set after the key, which sets the level back.
    sqlite3_exec(handle.db, "PRAGMA cipher_log_level = NONE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle.db, busyTimeoutMs);
    return true;
}

int failureCode(const Handle& handle)
{
    const int code = handle.db ? sqlite3_errcode(handle.db) : SQLITE_CANTOPEN;
    return code != SQLITE_OK ? code : SQLITE_CANTOPEN;
}

std::optional<qint64> countRows(sqlite3* db, const QByteArray& sql, int* code)
{
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (*code == SQLITE_OK)
        *code = sqlite3_step(statement);
    std::optional<qint64> count;
    if (*code == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    else if (*code == SQLITE_OK || *code == SQLITE_DONE)
        *code = SQLITE_ERROR;
    sqlite3_finalize(statement);
    return count;
}

int readSchema(sqlite3* db)
{
    int code = SQLITE_OK;
    return countRows(db, "select count(*) from sqlite_master", &code) ? SQLITE_OK : code;
}

bool passesIntegrityCheck(sqlite3* db, int* code)
{
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_step(statement);
    const bool intact =
        result == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_TEXT
        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    if (code)
        *code = result;
    return intact;
}

void stopWhen(sqlite3* db, const std::atomic<bool>* stop)
{
    // Some thousands of the engine's steps: a fraction of a millisecond between looks.
    constexpr int stepsBetweenLooks = 10000;
    sqlite3_progress_handler(
        db, stepsBetweenLooks,
        [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(stop));
}

QString reasonFor(int code, const QString& path)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        if (startsAsPlainSqlite(path))
            return QStringLiteral("数据库文件没有加密，不是本程序的数据库文件：%1").arg(path);
        return QStringLiteral("数据库密码错误，或者不是有效的数据库文件：%1").arg(path);
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏：%1").arg(path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库文件正被其他程序锁定，请稍后再试：%1").arg(path);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("无法打开数据库文件，请检查文件权限：%1").arg(path);
    default:
        return QStringLiteral("无法读取数据库文件：%1").arg(path);
    }
}

bool rejectsKey(int code, const QString& path)
{
    return (code & 0xff) == SQLITE_NOTADB && !startsAsPlainSqlite(path);
}

int openExisting(Handle& handle, const QString& path, const QString& password, int flags,
                 Format* format)
{
    const Format first = *format;
    const Format second = first == Format::Current ? Format::SqlCipher3 : Format::Current;
    if (!open(handle, path, password, flags, first))
        return failureCode(handle);
    const int code = readSchema(handle.db);
    if (!rejectsKey(code, path))
        return code;
    // The key may still be the right one for a file of the other format.
    Handle other;
    if (!open(other, path, password, flags, second))
        return code;
    const int otherCode = readSchema(other.db);
    if (rejectsKey(otherCode, path))
        return code;
    std::swap(handle.db, other.db);
    *format = second;
    return otherCode;
}

} // namespace keyedFile
