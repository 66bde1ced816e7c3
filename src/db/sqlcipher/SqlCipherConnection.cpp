#include "db/sqlcipher/SqlCipherConnection.h"

#include "db/sqlcipher/FileSchema.h"
#include "db/sqlcipher/KeyedFile.h"
#include "db/sqlcipher/SqlCipherCursor.h"
#include "db/sqlcipher/SqliteBinding.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

namespace {

using keyedFile::Handle;
using keyedFile::reasonFor;

// Checks that both tables are there; the reason when they are not or the file is unreadable,
// with the result code of the read that failed in *failure.
QString verifyTables(sqlite3* db, const QString& path, int* failure)
{
    for (const char* table : {"khxx", "lb"}) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(
            db, "select count(*) from sqlite_master where type = 'table' and name = ?", -1,
            &statement, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
            code = sqlite3_step(statement);
        }
        const bool present = code == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
        sqlite3_finalize(statement);
        if (code != SQLITE_ROW) {
            *failure = code == SQLITE_OK ? sqlite3_errcode(db) : code;
            return reasonFor(*failure, path);
        }
        if (!present)
            return QStringLiteral("数据库文件中缺少数据表 %1：%2").arg(QLatin1String(table), path);
    }
    return QString();
}

// Builds the new file under a temporary name and renames it into place, so that a crash or a
// full disk never leaves a half-made database where the program looks for its data, and a
// file that another copy created meanwhile is never replaced.
bool createDatabase(const QString& path, const QString& password)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return false;
    temporary.close();
    Handle handle;
    if (!keyedFile::open(handle, temporary.fileName(), password, SQLITE_OPEN_READWRITE)
        || sqlite3_exec(handle.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(handle.db, FileSchema::createStatements().toUtf8().constData(), nullptr,
                        nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_exec(handle.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_close(handle.release()) != SQLITE_OK)
        return false;
    if (!QFile::rename(temporary.fileName(), path))
        return QFileInfo::exists(path);
    temporary.setAutoRemove(false);
    return true;
}

// Statements kept prepared at the most; the program runs a few dozen different ones, so a full
// cache means texts that differ by more than their values, and it starts over.
constexpr qsizetype maxKept = 64;

} // namespace

std::unique_ptr<SqlCipherConnection> SqlCipherConnection::open(const QString& path,
                                                               const QString& password,
                                                               QString* error, bool* keyRejected)
{
    *keyRejected = false;
    if (!QFileInfo::exists(path) && !createDatabase(path, password)) {
        *error = QStringLiteral("无法创建数据库文件：%1").arg(path);
        return nullptr;
    }
    Handle handle;
    keyedFile::Format format = keyedFile::Format::Current;
    // The connection is the window's and only its thread uses it (backups, restores and the
    // password change open connections of their own), so SQLite need not lock it around every
    // call: reading a column of a row took a lock and its release each time.
    int failure = keyedFile::openExisting(handle, path, password,
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &format);
    *error =
        failure == SQLITE_OK ? verifyTables(handle.db, path, &failure) : reasonFor(failure, path);
    if (!error->isEmpty()) {
        *keyRejected = keyedFile::rejectsKey(failure, path);
        return nullptr;
    }
    return std::unique_ptr<SqlCipherConnection>(new SqlCipherConnection(handle.release(), format));
}

QString SqlCipherConnection::foreignSchema() const
{
    int code = SQLITE_OK;
    const QString foreign = FileSchema::foreignPart(m_db, &code);
    // The open read the schema already; a second read that fails tells the same.
    return code == SQLITE_OK ? foreign : QStringLiteral("无法读取数据库文件的结构。");
}

SqlCipherConnection::~SqlCipherConnection()
{
    // A statement left unfinalized would keep the file open after sqlite3_close.
    finalizeKept();
    sqlite3_close(m_db);
}

void SqlCipherConnection::finalizeKept()
{
    for (sqlite3_stmt* kept : std::as_const(m_kept))
        sqlite3_finalize(kept);
    m_kept.clear();
}

sqlite3_stmt* SqlCipherConnection::preparedFor(const Statement& statement)
{
    if (sqlite3_stmt* kept = m_kept.value(statement.sql)) {
        sqlite3_reset(kept);
        sqlite3_clear_bindings(kept);
        return bindAll(kept, statement.binds) ? kept : nullptr;
    }
    sqlite3_stmt* prepared = prepareBound(m_db, statement.sql, statement.binds);
    if (!prepared)
        return nullptr;
    if (m_kept.size() >= maxKept)
        finalizeKept();
    m_kept.insert(statement.sql, prepared);
    return prepared;
}

std::unique_ptr<Cursor> SqlCipherConnection::query(const Statement& statement)
{
    sqlite3_stmt* prepared = prepareBound(m_db, statement.sql, statement.binds);
    if (!prepared)
        return nullptr;
    return std::make_unique<SqlCipherCursor>(prepared);
}

std::optional<qint64> SqlCipherConnection::execute(const Statement& statement)
{
    sqlite3_stmt* prepared = preparedFor(statement);
    if (!prepared)
        return std::nullopt;
    int code = sqlite3_step(prepared);
    while (code == SQLITE_ROW)
        code = sqlite3_step(prepared);
    // Reset at once: a kept statement that stays active holds its read of the file, and its
    // texts bound to it are let go.
    sqlite3_reset(prepared);
    sqlite3_clear_bindings(prepared);
    if (code != SQLITE_DONE)
        return std::nullopt;
    return sqlite3_changes(m_db);
}

std::optional<qint64> SqlCipherConnection::lastInsertedRowNumber() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// IMMEDIATE takes the write lock at once: a writer at another seat then waits for this
// transaction (or this one for it) instead of failing halfway through.
bool SqlCipherConnection::beginTransaction()
{
    return sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqlCipherConnection::commit()
{
    return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlCipherConnection::rollback()
{
    // Also after a failed commit: the transaction must never stay open.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
