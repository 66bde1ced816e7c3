#pragma once

#include "db/Statement.h"

#include <QStringList>

// The database engine on its own, for comparison: one connection running the program's
// statements with the same bound values and reading every column of every row, with no value
// objects and no widgets in between.
class EngineSession {
public:
    virtual ~EngineSession() = default;

    // Rows read (0 for a statement that returns none); -1 when the statement failed.
    virtual qint64 run(const Statement& statement) = 0;
    // The text of one 0-based column of every row.
    virtual QStringList texts(const Statement& statement, int column) = 0;
    // Statements between these take effect together.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    // The highest customer number, whoever added it.
    qint64 newestCustomer()
    {
        return texts({QStringLiteral("select max(bh) from khxx"), {}}, 0).value(0).toLongLong();
    }
};
