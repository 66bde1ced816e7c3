#include "db/CustomerFilter.h"

#include <QStringList>

#include <charconv>

namespace {

QString columnName(CustomerFilter::Field field)
{
    if (field == CustomerFilter::Field::Number)
        return Customers::numberColumn();
    // A value outside the list names no column, and the engine refuses the statement.
    if (int(field) < 0 || int(field) >= Customers::fieldCount)
        return QString();
    return Customers::column(CustomerField(int(field)));
}

QString expiryColumn() { return Customers::column(CustomerField::Expiry); }

// The number a text of decimal digits spells ("007" is 7); nullopt when the text holds
// anything else or more than a 64-bit number can hold.
std::optional<qint64> numberFromDigits(const QString& text)
{
    const QByteArray digits = text.toLatin1();
    if (digits.isEmpty() || text.size() != digits.size())
        return std::nullopt;
    qint64 number = 0;
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
    if (error != std::errc() || end != digits.end() || digits.front() == '-')
        return std::nullopt;
    return number;
}

// The user's text matched literally inside a LIKE pattern: every wildcard and the escape
// character itself stand for themselves.
QString containsPattern(Dialect dialect, const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (dialect == Dialect::Access) {
            // Jet has no ESCAPE clause; a bracketed character matches itself.
            if (c == u'[' || c == u'%' || c == u'_')
                escaped += u'[' + QString(c) + u']';
            else
                escaped += c;
        } else {
            if (c == u'\\' || c == u'%' || c == u'_')
                escaped += u'\\';
            escaped += c;
        }
    }
    return u'%' + escaped + u'%';
}

// The column a contains-match searches; the number column is searched in its decimal text.
QString likeOperand(Dialect dialect, CustomerFilter::Field field)
{
    const QString column = columnName(field);
    if (field != CustomerFilter::Field::Number)
        return column;
    switch (dialect) {
    case Dialect::Sqlite:
    case Dialect::PostgreSql:
        return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    case Dialect::Access:
        return QStringLiteral("CStr(%1)").arg(column);
    case Dialect::Standard:
        return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(column);
    }
    return QString();
}

// The condition that the field contains the user's text, taken literally. Contains-matches
// ignore ASCII letter case on every engine, as the Access driver always did.
QString containsCondition(Dialect dialect, CustomerFilter::Field field, const QString& text,
                          QList<Value>& binds)
{
    const QString operand = likeOperand(dialect, field);
    if (dialect == Dialect::Sqlite) {
        // The engine's LIKE reads its pattern only up to a NUL character, so a search for a
        // text holding one would match every row; instr() compares the whole texts, and
        // lower() folds the same ASCII letters as LIKE does.
        binds.append(Value::text(text));
        return QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(operand);
    }
    binds.append(Value::text(containsPattern(dialect, text)));
    const char* like = dialect == Dialect::PostgreSql ? " ILIKE ? ESCAPE '\\'"
                       : dialect == Dialect::Access   ? " LIKE ?"
                                                      : " LIKE ? ESCAPE '\\'";
    return operand + QLatin1StringView(like);
}

// A bound of the expiry. A server's expiry column is a date column or, in databases that
// other tools made, a text column; the day bound as a text is read in the column's own type
// on either, where a bound date would meet a text column with an error.
Value expiryBound(Dialect dialect, const QDate& day)
{
    if (dialect == Dialect::PostgreSql)
        return Value::text(day.toString(Qt::ISODate));
    return Value::day(day);
}

} // namespace

CustomerFilter CustomerFilter::inCategory(const QString& name)
{
    CustomerFilter filter;
    filter.m_category = name;
    return filter;
}

CustomerFilter& CustomerFilter::whereField(Field field, Match match, const QString& text)
{
    m_field = FieldCondition{field, match, text};
    return *this;
}

CustomerFilter& CustomerFilter::expiringOnOrAfter(const QDate& day)
{
    m_expiryFrom = day;
    return *this;
}

CustomerFilter& CustomerFilter::expiringOnOrBefore(const QDate& day)
{
    m_expiryTo = day;
    return *this;
}

CustomerFilter& CustomerFilter::orderedBy(Order order)
{
    m_order = order;
    return *this;
}

bool CustomerFilter::isEmpty() const
{
    return !m_category && !m_field && !m_expiryFrom && !m_expiryTo;
}

QString CustomerFilter::fieldCondition(Dialect dialect, QList<Value>& binds) const
{
    const FieldCondition& condition = *m_field;
    if (condition.match == Match::Contains)
        return containsCondition(dialect, condition.field, condition.text, binds);
    if (condition.field == Field::Number) {
        const std::optional<qint64> number = numberFromDigits(condition.text);
        if (!number)
            return QStringLiteral("1 = 0");
        binds.append(Value::integer(*number));
        return columnName(Field::Number) + QStringLiteral(" = ?");
    }
    binds.append(Value::text(condition.text));
    return columnName(condition.field) + QStringLiteral(" = ?");
}

QString CustomerFilter::whereClause(Dialect dialect, QList<Value>& binds) const
{
    QStringList conditions;
    if (m_category) {
        conditions << Customers::column(CustomerField::Category) + QStringLiteral(" = ?");
        binds.append(Value::text(*m_category));
    }
    if (m_field)
        conditions << fieldCondition(dialect, binds);
    if (m_expiryFrom) {
        conditions << expiryColumn() + QStringLiteral(" >= ?");
        binds.append(expiryBound(dialect, *m_expiryFrom));
    }
    if (m_expiryTo) {
        conditions << expiryColumn() + QStringLiteral(" <= ?");
        binds.append(expiryBound(dialect, *m_expiryTo));
    }
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString CustomerFilter::orderClause() const
{
    // Customers expiring on the same day keep the order in which they were added.
    switch (m_order) {
    case Order::None:
        return QString();
    case Order::ExpiryAscending:
        return QStringLiteral(" ORDER BY %1 ASC, %2 ASC")
            .arg(expiryColumn(), Customers::numberColumn());
    case Order::ExpiryDescending:
        return QStringLiteral(" ORDER BY %1 DESC, %2 ASC")
            .arg(expiryColumn(), Customers::numberColumn());
    }
    return QString();
}
