#include "db/Recordset.h"

#include "common/TextHelpers.h"

bool Cursor::appendUtf8(int column, QByteArray& out) const
{
    const Value read = value(column);
    if (read.isNull())
        return true;
    if (read.type() != Value::Type::Text)
        return false;
    out += read.textValue().toUtf8();
    return true;
}

Recordset::Recordset(std::unique_ptr<Cursor> cursor, bool hasRow)
    : m_cursor(std::move(cursor)), m_row(hasRow ? 0 : -1)
{
}

void Recordset::first()
{
    // A fresh result already stands on its first row; only one that moved on is run again.
    if (!m_cursor || m_row == 0)
        return;
    const bool hasRow = m_cursor->restart() && m_cursor->fetch() == Cursor::Step::Row;
    m_row = hasRow ? 0 : -1;
}

void Recordset::next()
{
    if (!m_cursor || m_row < 0)
        return;
    m_row = m_cursor->fetch() == Cursor::Step::Row ? m_row + 1 : -1;
}

Value Recordset::field(const QString& name) const { return field(position(name)); }

int Recordset::position(const QString& name) const
{
    if (!m_cursor)
        return 0;
    for (int column = 0; column < m_cursor->columnCount(); ++column) {
        if (m_cursor->columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column + 1;
    }
    return 0;
}

Value Recordset::field(int position) const
{
    if (atEnd() || position < 1 || position > m_cursor->columnCount())
        return Value::text(QString());
    Value value = m_cursor->value(position - 1);
    return value.isNull() ? Value::text(QString()) : value;
}

void Recordset::close()
{
    m_cursor.reset();
    m_row = -1;
}

std::optional<QByteArrayView> Cursor::storedUtf8(int) const { return std::nullopt; }

QDate Cursor::day(int column) const { return value(column).toDate().date(); }

QDate Recordset::day(int position) const
{
    if (atEnd() || position < 1 || position > m_cursor->columnCount())
        return field(position).toDate().date();
    return m_cursor->day(position - 1);
}

std::optional<QByteArrayView> Recordset::storedUtf8(int position) const
{
    if (atEnd() || position < 1 || position > m_cursor->columnCount())
        return std::nullopt;
    return m_cursor->storedUtf8(position - 1);
}

Value Recordset::storedValue(int position) const
{
    if (atEnd() || position < 1 || position > m_cursor->columnCount())
        return Value();
    if (const std::optional<QByteArrayView> utf8 = m_cursor->storedUtf8(position - 1))
        return Value::text(exactTextFromUtf8(*utf8));
    return m_cursor->value(position - 1);
}

bool Recordset::appendUtf8(int position, QByteArray& out) const
{
    if (atEnd() || position < 1 || position > m_cursor->columnCount())
        return true;
    return m_cursor->appendUtf8(position - 1, out);
}
