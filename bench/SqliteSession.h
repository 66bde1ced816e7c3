/*
 * Declares the engine session that works directly on an SQLite handle, which it owns from
 * constructor to destructor.
 */
#pragma once

#include "EngineSession.h"

struct sqlite3;

// The embedded engine: one SQLCipher connection opened with the program's key.
class SqliteSession : public EngineSession {
public:
    SqliteSession(const QString& path, const QString& password);
    ~SqliteSession() override;
    // A copy would close the same handle a second time.
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    qint64 run(const Statement& statement) override;
    QStringList texts(const Statement& statement, int column) override;
    bool begin() override;
    bool commit() override;

private:
    // The caller finalizes the result, which is null on failure.
    struct sqlite3_stmt* prepare(const Statement& statement);

    sqlite3* m_db = nullptr;
};
