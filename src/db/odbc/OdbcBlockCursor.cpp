#include "db/odbc/OdbcBlockCursor.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

using odbcCells::Reading;

namespace {

struct Binding {
    SQLSMALLINT cType;
    SQLLEN width;
};

Binding bindingFor(Reading reading)
{
    switch (reading) {
    case Reading::Text:
        // The slot's text and the driver's terminating zero.
        return {SQL_C_WCHAR, SQLLEN((OdbcBlockCursor::textSlotUnits + 1) * 2)};
    case Reading::Bytes:
        return {SQL_C_BINARY, 256};
    case Reading::Integer:
        return {SQL_C_SBIGINT, sizeof(SQLBIGINT)};
    case Reading::Single:
        return {SQL_C_FLOAT, sizeof(SQLREAL)};
    case Reading::Double:
        return {SQL_C_DOUBLE, sizeof(SQLDOUBLE)};
    case Reading::Date:
        return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    case Reading::Truth:
        return {SQL_C_BIT, 1};
    }
    return {SQL_C_WCHAR, 0};
}

template <typename T> T fixedAt(const char* cell)
{
    T value;
    std::memcpy(&value, cell, sizeof(T));
    return value;
}

} // namespace

OdbcBlockCursor::OdbcBlockCursor(OdbcHandle statement, OdbcParameters parameters)
    : m_statement(std::move(statement)), m_parameters(std::move(parameters)),
      m_columns(odbcCells::describe(m_statement.get()))
{
    m_bound = bind();
}

bool OdbcBlockCursor::bind()
{
    SQLHSTMT statement = m_statement.get();
    m_rowStatus = std::make_unique_for_overwrite<SQLUSMALLINT[]>(blockRows);
    if (!succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE,
                                  reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
        || !succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                     reinterpret_cast<SQLPOINTER>(blockRows), 0))
        || !succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0))
        || !succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.get(), 0)))
        return false;
    m_slots.resize(m_columns.size());
    for (size_t column = 0; column < m_columns.size(); ++column) {
        Slots& slots = m_slots[column];
        const Binding binding = bindingFor(m_columns[column].reading);
        slots.cType = binding.cType;
        slots.width = binding.width;
        slots.data = std::make_unique_for_overwrite<char[]>(size_t(binding.width) * blockRows);
        slots.lengths = std::make_unique_for_overwrite<SQLLEN[]>(blockRows);
        if (!succeeded(SQLBindCol(statement, SQLUSMALLINT(column + 1), slots.cType,
                                  slots.data.get(), slots.width, slots.lengths.get())))
            return false;
    }
    return true;
}

Cursor::Step OdbcBlockCursor::fetch()
{
    if (!m_bound)
        return Step::Error;
    if (m_row + 1 < m_fetched) {
        ++m_row;
    } else {
        const Step step = fetchBlock();
        if (step != Step::Row)
            return step;
    }
    const SQLUSMALLINT status = m_rowStatus[m_row];
    if (status == SQL_ROW_NOROW)
        return Step::End;
    if (status == SQL_ROW_ERROR || !settleRow())
        return Step::Error;
    return Step::Row;
}

Cursor::Step OdbcBlockCursor::fetchBlock()
{
    m_fetched = 0;
    m_row = 0;
    // A driver that leaves the row states alone has fetched every row it counts.
    std::fill_n(m_rowStatus.get(), blockRows, SQLUSMALLINT(SQL_ROW_SUCCESS));
    const SQLRETURN code = SQLFetch(m_statement.get());
    if (code == SQL_NO_DATA)
        return Step::End;
    // Cells longer than their slots make the driver report SQL_SUCCESS_WITH_INFO.
    if (!succeeded(code))
        return Step::Error;
    if (m_fetched == 0)
        return Step::End;
    // A driver never fills more rows than it was given room for; one that says so is not
    // believed past the arrays.
    if (m_fetched > blockRows)
        return Step::Error;
    return Step::Row;
}

bool OdbcBlockCursor::settleRow()
{
    bool positioned = false;
    for (size_t column = 0; column < m_slots.size(); ++column) {
        Slots& slots = m_slots[column];
        slots.isWhole = false;
        const SQLLEN length = slots.lengths[m_row];
        if (!odbcCells::isTrustedLength(length))
            return false;
        const bool variable = slots.cType == SQL_C_WCHAR || slots.cType == SQL_C_BINARY;
        const SQLLEN room = slots.width - (slots.cType == SQL_C_WCHAR ? 2 : 0);
        if (!variable || length == SQL_NULL_DATA || (length != SQL_NO_TOTAL && length <= room))
            continue;
        // Too long for its slot: the row is made the driver's current one and the cell read
        // again from its start.
        if (!positioned
            && !succeeded(SQLSetPos(m_statement.get(), SQLSETPOSIROW(m_row + 1), SQL_POSITION,
                                    SQL_LOCK_NO_CHANGE)))
            return false;
        positioned = true;
        bool null = false;
        if (!odbcCells::readLong(m_statement.get(), SQLUSMALLINT(column + 1), slots.cType,
                                 slots.whole, null)
            || null)
            return false;
        slots.isWhole = true;
    }
    return true;
}

bool OdbcBlockCursor::restart()
{
    SQLCloseCursor(m_statement.get());
    m_fetched = 0;
    m_row = 0;
    return succeeded(SQLExecute(m_statement.get()));
}

bool OdbcBlockCursor::isNull(int column) const
{
    const Slots& slots = m_slots[column];
    return !slots.isWhole && slots.lengths[m_row] == SQL_NULL_DATA;
}

const char* OdbcBlockCursor::cell(int column) const
{
    const Slots& slots = m_slots[column];
    return slots.isWhole ? slots.whole.constData() : slots.data.get() + slots.width * SQLLEN(m_row);
}

qsizetype OdbcBlockCursor::cellBytes(int column) const
{
    const Slots& slots = m_slots[column];
    return slots.isWhole ? slots.whole.size() : qsizetype(slots.lengths[m_row]);
}

Value OdbcBlockCursor::value(int column) const
{
    if (isNull(column))
        return Value();
    const char* data = cell(column);
    switch (m_columns[column].reading) {
    case Reading::Text:
        return Value::text(odbcCells::wideText(data, cellBytes(column)).toString());
    case Reading::Bytes:
        return Value::bytes(QByteArray(data, cellBytes(column)));
    case Reading::Integer:
        return Value::integer(fixedAt<SQLBIGINT>(data));
    case Reading::Single:
        return Value::single(fixedAt<SQLREAL>(data));
    case Reading::Double:
        return Value::real(fixedAt<SQLDOUBLE>(data));
    case Reading::Date:
        return odbcCells::dateOf(fixedAt<SQL_TIMESTAMP_STRUCT>(data));
    case Reading::Truth:
        return Value::truth(*data != 0);
    }
    return Value();
}

QDate OdbcBlockCursor::day(int column) const
{
    // The driver's date fields as they are, where they make a valid day and time.
    if (m_columns[column].reading == Reading::Date && !isNull(column)) {
        const auto s = fixedAt<SQL_TIMESTAMP_STRUCT>(cell(column));
        const QDate date(s.year, s.month, s.day);
        if (date.isValid() && QTime::isValid(s.hour, s.minute, s.second))
            return date;
    }
    // A date written as text, read in place without a string in between.
    if (m_columns[column].reading == Reading::Text && !isNull(column)) {
        if (const std::optional<QDate> day =
                Value::parseDay(odbcCells::wideText(cell(column), cellBytes(column))))
            return *day;
    }
    return Cursor::day(column);
}

bool OdbcBlockCursor::appendUtf8(int column, QByteArray& out) const
{
    if (m_columns[column].reading != Reading::Text)
        return false;
    if (isNull(column))
        return true;
    // Encoded straight into the end of `out`: no string in between.
    const QStringView text = odbcCells::wideText(cell(column), cellBytes(column));
    QStringEncoder toUtf8(QStringConverter::Utf8);
    const qsizetype start = out.size();
    out.resize(start + toUtf8.requiredSpace(text.size()));
    char* end = toUtf8.appendToBuffer(out.data() + start, text);
    out.truncate(end - out.constData());
    return true;
}
