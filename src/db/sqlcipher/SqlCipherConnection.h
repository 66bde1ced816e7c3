#pragma once

#include "db/Connection.h"
#include "db/sqlcipher/KeyedFile.h"

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one SQLCipher file beside the program, encrypted with the configured
// password. A missing file is created with the first version's two tables (Database then brings
// its schema up to date, as any older file's); an existing file is never altered by opening it
// here, and one of SQLCipher 3's format is read in that format.
class SqlCipherConnection : public Connection {
public:
    // nullptr on failure, with the reason in the program's words in *error; *keyRejected tells
    // whether another key might open the file.
    static std::unique_ptr<SqlCipherConnection> open(const QString& path, const QString& password,
                                                     QString* error, bool* keyRejected);
    ~SqlCipherConnection() override;

    keyedFile::Format format() const { return m_format; }
    // What the file holds beyond the program's own tables and indexes (FileSchema), in the
    // user's words; empty when nothing. A file from elsewhere is asked before it is read.
    QString foreignSchema() const;

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::unique_ptr<Cursor> query(const Statement& statement) override;
    std::optional<qint64> execute(const Statement& statement) override;
    bool beginTransaction() override;
    std::optional<qint64> lastInsertedRowNumber() const override;
    bool commit() override;
    void rollback() override;

private:
    SqlCipherConnection(sqlite3* db, keyedFile::Format format) : m_db(db), m_format(format) {}
    // The statement for this text, prepared once and kept: an import or a generator runs the
    // same insert for every row, and preparing it again each time cost more than the insert.
    // Reset and bound afresh at each use; nullptr when it cannot be prepared or bound.
    sqlite3_stmt* preparedFor(const Statement& statement);
    void finalizeKept();

    sqlite3* m_db;
    keyedFile::Format m_format;
    QHash<QString, sqlite3_stmt*> m_kept;
};
