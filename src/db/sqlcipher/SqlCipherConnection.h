#pragma once

#include "db/Connection.h"

#include <QString>

struct sqlite3;

// The embedded engine: one SQLCipher file beside the program, encrypted with the configured
// password. A missing file is created with both tables; an existing file is never altered
// by opening it.
class SqlCipherConnection : public Connection {
public:
    // nullptr on failure, with the reason in the program's words in *error; *keyRejected tells
    // whether another key might open the file.
    static std::unique_ptr<SqlCipherConnection> open(const QString& path, const QString& password,
                                                     QString* error, bool* keyRejected);
    ~SqlCipherConnection() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    std::unique_ptr<Cursor> query(const Statement& statement) override;
    std::optional<qint64> execute(const Statement& statement) override;
    bool beginTransaction() override;
    bool commit() override;
    void rollback() override;

private:
    explicit SqlCipherConnection(sqlite3* db) : m_db(db) {}

    sqlite3* m_db;
};
