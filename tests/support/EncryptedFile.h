#pragma once

#include <QFile>
#include <QStringList>

#include <sqlcipher/sqlite3.h>

// An encrypted database file read straight through SQLCipher, independent of the code under
// test: what a person with the key (or without it) would find in it. Opened for writing, as the
// program opens its database, so that the journal of a change cut short is rolled back first.
struct EncryptedFile {
    int code = SQLITE_OK; // of the first read
    qint64 customers = -1;
    qint64 categories = -1;
    QString integrity;
    QStringList hostNames;

    bool opens() const { return code == SQLITE_OK; }

    static EncryptedFile read(const QString& path, const QString& key)
    {
        EncryptedFile result;
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (!key.isEmpty())
            sqlite3_key(db, key.toUtf8().constData(), int(key.toUtf8().size()));
        auto rows = [&](const char* sql) {
            QStringList values;
            sqlite3_stmt* statement = nullptr;
            result.code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (result.code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
                values << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
            return values;
        };
        result.integrity = rows("PRAGMA integrity_check").join('\n');
        if (result.code == SQLITE_OK) {
            result.customers = rows("select count(*) from khxx").value(0).toLongLong();
            result.categories = rows("select count(*) from lb").value(0).toLongLong();
            result.hostNames = rows("select xm from khxx order by bh");
        }
        sqlite3_close(db);
        return result;
    }
};
