#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <optional>

struct sqlite3;

// Opening an encrypted database file, shared by the main connection and by the backup, which
// opens its own connections on a worker thread.
namespace keyedFile {

// Owns a connection and closes it unless released.
struct Handle {
    sqlite3* db = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();
    sqlite3* release();
};

// How the pages of a file are encrypted. Every file the program writes has SQLCipher 4's
// defaults; the files of its versions built on SQLCipher 3 have that version's, which today's
// library reads only when told to.
enum class Format { Current, SqlCipher3 };

// Opens the file with sqlite3_open_v2 flags, keys it with the password for that format and sets
// the busy timeout. Nothing is read yet, so a wrong key shows only at the first statement.
bool open(Handle& handle, const QString& path, const QString& password, int flags,
          Format format = Format::Current);

// Opens an existing file in the format the password reads it in: *format first (the one the
// file is expected in), else the other. Reading the schema tells; the result is the code of
// that read (SQLITE_OK when the file opened, with its format in *format). A key that reads the
// file in neither format gives the code of the first try.
int openExisting(Handle& handle, const QString& path, const QString& password, int flags,
                 Format* format);

// The result code of an open that failed: the connection's own, or "cannot open" when there is
// no connection (or it kept no code) to ask.
int failureCode(const Handle& handle);

// Reads the file's schema, which is where a key that does not fit shows first: SQLITE_OK, or the
// result code of the read.
int readSchema(sqlite3* db);

// Runs a `select count(*) …` statement; nullopt when it failed, with the result code in *code.
std::optional<qint64> countRows(sqlite3* db, const QByteArray& sql, int* code);

// Whether PRAGMA integrity_check finds the whole file sound. When it cannot even run, *code
// (if given) holds the result code of the failed read, e.g. SQLITE_NOTADB for a wrong key.
bool passesIntegrityCheck(sqlite3* db, int* code = nullptr);

// Makes every statement on the connection end with SQLITE_INTERRUPT soon after *stop turns
// true, whatever the statement is doing: a check of a large file then ends when its window does.
void stopWhen(sqlite3* db, const std::atomic<bool>* stop);

// Why an existing file cannot be used, from the result code of the first read.
QString reasonFor(int code, const QString& path);

// Whether the result code of the first read means that the key does not open the file, so that
// another key may: an encrypted file, or a file that is not a database at all, which cannot be
// told apart. A plain SQLite file is not ours whatever the key.
bool rejectsKey(int code, const QString& path);

} // namespace keyedFile
