#pragma once

#include "db/Statement.h"

#include <QStringList>

struct sqlite3;

// The database engine on its own, for comparison: one SQLCipher connection opened with the
// program's key, running the program's statements with the same bound values and reading
// every column of every row, with no value objects and no widgets in between.
class EngineSession {
public:
    EngineSession(const QString& path, const QString& password);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Rows read (0 for a statement that returns none); -1 when the statement failed.
    qint64 run(const Statement& statement);
    // The text of one 0-based column of every row.
    QStringList texts(const Statement& statement, int column);
    qint64 lastInsertedRow() const;
    // The highest customer number, whoever added it.
    qint64 newestCustomer();

private:
    struct sqlite3_stmt* prepare(const Statement& statement);

    sqlite3* m_db = nullptr;
};
