#pragma once

#include "db/Dialect.h"
#include "db/Statement.h"
#include "db/Value.h"

#include <memory>
#include <optional>

// The engine side of a result: a forward cursor over the rows of one executed statement.
class Cursor {
public:
    enum class Step { Row, End, Error };

    virtual ~Cursor() = default;
    // Moves to the next row (the first one on the first call).
    virtual Step fetch() = 0;
    // Runs the statement again, positioned before its first row.
    virtual bool restart() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The value of a 0-based column of the current row; NULL as a null Value.
    virtual Value value(int column) const = 0;
    // When the column holds a text (or NULL) in the current row, appends that text in UTF-8 to
    // `out` and returns true; otherwise leaves `out` alone and returns false. An engine that
    // keeps its texts in UTF-8 hands them over as they are: a reader of many rows that stores
    // UTF-8 itself then needs neither a string per field nor a conversion there and back.
    virtual bool appendUtf8(int column, QByteArray& out) const;
    // When the engine keeps its texts in UTF-8 and the column holds a text in the current row:
    // that text exactly as stored, date columns included, valid until the cursor moves. The
    // column's value is then a function of these bytes alone.
    virtual std::optional<QByteArrayView> storedUtf8(int column) const;
    // The column's value as a day, exactly value(column).toDate().date(): the grid and the
    // statistics read two dates from every row, and an engine can often tell the day from
    // what it holds without a date and time in between.
    virtual QDate day(int column) const;
};

// The engine side of the one database connection.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    // Prepares, binds and executes; nullptr when the statement cannot be run.
    virtual std::unique_ptr<Cursor> query(const Statement& statement) = 0;
    // Prepares, binds and executes a statement without rows; the number of rows an insert,
    // update or delete changed, nullopt when the statement failed.
    virtual std::optional<qint64> execute(const Statement& statement) = 0;
    // Statements between begin and commit take effect together or, after rollback or a crash,
    // not at all. Outside them every statement is committed on its own.
    virtual bool beginTransaction() = 0;
    // The number the engine gave the row of the last insert on this connection, where it can
    // tell without a statement; nullopt otherwise.
    virtual std::optional<qint64> lastInsertedRowNumber() const { return std::nullopt; }
    virtual bool commit() = 0;
    virtual void rollback() = 0;
};
