/*
 * Runs statements on one SQLCipher connection and fetches the columns of the rows it steps
 * through, so that a measurement includes decoding them. Both run() and texts() get a bound
 * statement from prepare(), step it to its end and finalize it. begin() and commit() are ordinary
 * statements sent through run().
 */
#include "SqliteSession.h"

#include "db/sqlcipher/SqliteBinding.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace {

// Keeps the compiler from dropping reads whose results nobody looks at.
volatile quint64 sink = 0;

void readRow(sqlite3_stmt* statement)
{
    quint64 sum = 0;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            sum += quint64(sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT:
            sum += quint64(sqlite3_column_double(statement, column));
            break;
        case SQLITE_TEXT:
            // The first byte can be read even for an empty text, where it is the terminating zero.
            sum += *sqlite3_column_text(statement, column);
            sum += quint64(sqlite3_column_bytes(statement, column));
            break;
        case SQLITE_BLOB:
            sum += quint64(sqlite3_column_bytes(statement, column));
            break;
        default:
            break;
        }
    }
    // The volatile write makes the sum count as used.
    sink = sink + sum;
}

} // namespace

SqliteSession::SqliteSession(const QString& path, const QString& password)
{
    const QByteArray key = password.toUtf8();
    // Opened as the program opens its connection: one thread, no lock around each call.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK
        || sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed. A
        // wrong password does not show here: sqlite3_key() accepts it and the first read fails.
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

SqliteSession::~SqliteSession() { sqlite3_close(m_db); }

sqlite3_stmt* SqliteSession::prepare(const Statement& statement)
{
    // The values are bound exactly as the program binds them.
    return prepareBound(m_db, statement.sql, statement.binds);
}

// Returns the number of rows, 0 for a statement that yields none, and -1 when preparing or
// stepping fails; begin() and commit() rely on that difference.
qint64 SqliteSession::run(const Statement& statement)
{
    sqlite3_stmt* prepared = prepare(statement);
    if (!prepared)
        return -1;
    qint64 rows = 0;
    int code = sqlite3_step(prepared);
    for (; code == SQLITE_ROW; code = sqlite3_step(prepared)) {
        readRow(prepared);
        ++rows;
    }
    // Finalized before either result is returned: an open statement can hold its lock and makes
    // sqlite3_close() refuse.
    sqlite3_finalize(prepared);
    return code == SQLITE_DONE ? rows : -1;
}

QStringList SqliteSession::texts(const Statement& statement, int column)
{
    QStringList texts;
    sqlite3_stmt* prepared = prepare(statement);
    // A statement that could not be prepared gives an empty list, and an error midway ends the
    // list with the rows read so far.
    while (prepared && sqlite3_step(prepared) == SQLITE_ROW) {
        texts << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(prepared, column)),
            sqlite3_column_bytes(prepared, column));
    }
    sqlite3_finalize(prepared);
    return texts;
}

// Taking the write lock at once, as the program's transactions do.
bool SqliteSession::begin() { return run({QStringLiteral("BEGIN IMMEDIATE"), {}}) >= 0; }

bool SqliteSession::commit() { return run({QStringLiteral("COMMIT"), {}}) >= 0; }
