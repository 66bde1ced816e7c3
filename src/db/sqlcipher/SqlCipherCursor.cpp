#include "db/sqlcipher/SqlCipherCursor.h"

#include "common/TextHelpers.h"

#include <sqlcipher/sqlite3.h>

SqlCipherCursor::SqlCipherCursor(sqlite3_stmt* statement) : m_statement(statement)
{
    const int count = sqlite3_column_count(statement);
    m_names.reserve(count);
    m_isDate.reserve(count);
    for (int column = 0; column < count; ++column) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(statement, column)));
        const char* declared = sqlite3_column_decltype(statement, column);
        const QByteArray type = QByteArray(declared ? declared : "").toUpper();
        m_isDate.push_back(type.contains("DATE") || type.contains("TIME"));
    }
}

SqlCipherCursor::~SqlCipherCursor() { sqlite3_finalize(m_statement); }

Cursor::Step SqlCipherCursor::fetch()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::End;
    default:
        return Step::Error;
    }
}

bool SqlCipherCursor::restart() { return sqlite3_reset(m_statement) == SQLITE_OK; }

Value SqlCipherCursor::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        const QByteArrayView utf8 = storedText(column);
        if (m_isDate[column]) {
            if (const auto date = Value::parseDateUtf8(utf8))
                return Value::date(*date);
        }
        return Value::text(exactTextFromUtf8(utf8));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return Value::bytes(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return Value();
    }
}

bool SqlCipherCursor::appendUtf8(int column, QByteArray& out) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_TEXT:
        // A date column's text may read as a date, which only value() can tell.
        if (m_isDate[column])
            return false;
        appendBytes(out, storedText(column));
        return true;
    default:
        return false;
    }
}

std::optional<QByteArrayView> SqlCipherCursor::storedUtf8(int column) const
{
    if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return std::nullopt;
    return storedText(column);
}

QDate SqlCipherCursor::day(int column) const
{
    // A date column's text read straight from the stored bytes, without a value in between.
    if (m_isDate[column] && sqlite3_column_type(m_statement, column) == SQLITE_TEXT) {
        if (const std::optional<QDate> day = Value::parseDayUtf8(storedText(column)))
            return *day;
    }
    return Cursor::day(column);
}

QByteArrayView SqlCipherCursor::storedText(int column) const
{
    // SQLite keeps the texts in UTF-8 already: they are handed over as they are.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}
