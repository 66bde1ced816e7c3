#pragma once

#include <QFile>
#include <QString>

#include <sqlcipher/sqlite3.h>

// Database files as the program's versions built on SQLCipher 3 wrote them, made straight
// through SQLCipher from a file that the program wrote: every table, index and row, in SQLCipher
// 3's page format, which is set before the first write.
namespace oldFormatFile {

// Opens the file with the key, in SQLCipher 3's format when `compatible`, and reads the schema:
// the result code of that read, SQLITE_OK when the key opened the file in that format.
inline int read(const QString& path, const QString& key, bool compatible)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray utf8 = key.toUtf8();
    sqlite3_key(db, utf8.constData(), int(utf8.size()));
    if (compatible)
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    const int code =
        sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return code;
}

// Rewrites the program's file at `path` in SQLCipher 3's format, with the same key.
inline bool rewrite(const QString& path, const QString& key)
{
    const QString old = path + QStringLiteral(".sqlcipher3");
    QFile::remove(old);
    sqlite3* db = nullptr;
    const QByteArray utf8 = key.toUtf8();
    bool ok = sqlite3_open_v2(old.toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                  == SQLITE_OK
              && sqlite3_key(db, utf8.constData(), int(utf8.size())) == SQLITE_OK
              && sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    sqlite3_stmt* attach = nullptr;
    const QByteArray source = path.toUtf8();
    ok = ok
         && sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS source KEY ?2", -1, &attach, nullptr)
                == SQLITE_OK
         && sqlite3_bind_text(attach, 1, source.constData(), int(source.size()), SQLITE_STATIC)
                == SQLITE_OK
         && sqlite3_bind_text(attach, 2, utf8.constData(), int(utf8.size()), SQLITE_STATIC)
                == SQLITE_OK
         && sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    ok = ok
         && sqlite3_exec(db, "SELECT sqlcipher_export('main', 'source')", nullptr, nullptr, nullptr)
                == SQLITE_OK
         && sqlite3_exec(db, "DETACH DATABASE source", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok && QFile::remove(path) && QFile::rename(old, path)
           && read(path, key, /*compatible=*/true) == SQLITE_OK
           && read(path, key, /*compatible=*/false) == SQLITE_NOTADB;
}

} // namespace oldFormatFile
