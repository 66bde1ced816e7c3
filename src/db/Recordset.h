#pragma once

#include "db/Connection.h"

#include <memory>

// The result of one query, read the way every screen reads it: first, field, next, at end.
// An empty Recordset stands for a statement that could not be run; every operation on it is
// allowed and reads nothing.
class Recordset {
public:
    Recordset() = default;
    // A cursor already moved to its first row (hasRow) or found empty.
    Recordset(std::unique_ptr<Cursor> cursor, bool hasRow);
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // False for the result of a statement that failed (or after close).
    bool isOpen() const { return m_cursor != nullptr; }

    void first();
    void next();
    // True past the last row, and always for an empty or closed recordset.
    bool atEnd() const { return m_row < 0; }
    // By column name (any letter case) or by 1-based position. NULL, a missing column and a
    // read off the rows give an empty text.
    Value field(const QString& name) const;
    Value field(int position) const;
    // The 1-based position of a column by name (any letter case), 0 when the result lacks it.
    // A reader of many rows looks its columns up once and then reads by position.
    int position(const QString& name) const;
    // When field(position) is a text, appends it in UTF-8 to `out` and returns true (a missing
    // column, NULL and a read off the rows append nothing); otherwise returns false and field()
    // gives the value. Lets a reader of many rows collect texts without a string per field.
    bool appendUtf8(int position, QByteArray& out) const;
    // The text of field(position) exactly as the engine stores it, where it keeps UTF-8 (see
    // Cursor::storedUtf8); valid until the next move.
    std::optional<QByteArrayView> storedUtf8(int position) const;
    // field(position) as the engine keeps it, for binding it back into a comparison with the
    // stored row: NULL stays NULL (field() makes it an empty text), and a text that the engine
    // keeps in UTF-8 stays that very text, in a date column too (field() may read it as a date,
    // which binds back in another spelling). NULL for a missing column or a read off the rows.
    Value storedValue(int position) const;
    // field(position).toDate().date(), read the engine's quickest way (Cursor::day).
    QDate day(int position) const;
    void close();

private:
    std::unique_ptr<Cursor> m_cursor;
    // 0-based number of the current row; -1 past the end.
    qint64 m_row = -1;
};
