#include "db/Recordset.h"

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

Value Recordset::field(const QString& name) const
{
    if (!m_cursor)
        return Value::text(QString());
    for (int column = 0; column < m_cursor->columnCount(); ++column) {
        if (m_cursor->columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return field(column + 1);
    }
    return Value::text(QString());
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
