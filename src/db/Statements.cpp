#include "db/Statements.h"

namespace {

// The eleven form fields in the column order of khxx after bh.
QList<Value> customerFields(const CustomerRecord& c)
{
    return {Value::text(c.hostName),    Value::text(c.phone),     Value::text(c.qq),
            Value::text(c.email),       Value::text(c.domain),    Value::text(c.category),
            Value::day(c.purchaseDate), Value::day(c.expiryDate), Value::text(c.price),
            Value::text(c.cost),        Value::text(c.profit)};
}

// The length in characters of a column's value as text, in the engine's own words.
QString textLength(Dialect dialect, const QString& column)
{
    switch (dialect) {
    case Dialect::Sqlite:
        return QStringLiteral("length(%1)").arg(column);
    case Dialect::PostgreSql:
        return QStringLiteral("length(cast(%1 as text))").arg(column);
    case Dialect::Access:
        return QStringLiteral("len(%1)").arg(column);
    case Dialect::Standard:
        break;
    }
    return QString();
}

// Narrows a statement that ends in "where bh = ?" to the row while it still holds every value
// of `stored`.
void appendUnchangedGuard(Statement& statement, const StoredCustomer& stored)
{
    for (int field = 0; field < StoredCustomer::fieldCount; ++field) {
        const QString column = QLatin1String(StoredCustomer::columnName(field));
        const Value value = stored.fields.value(field);
        // "= NULL" is never true: a column that was NULL must still be NULL.
        if (value.isNull()) {
            statement.sql += QStringLiteral(" and %1 is null").arg(column);
        } else {
            statement.sql += QStringLiteral(" and %1 = ?").arg(column);
            statement.binds.append(value);
        }
    }
}

} // namespace

Statement Statements::countCategories() const
{
    return {QStringLiteral("select count(*) from lb"), {}};
}

Statement Statements::selectCategories() const { return {QStringLiteral("select * from lb"), {}}; }

Statement Statements::selectCategoriesNamed(const QString& name) const
{
    return {QStringLiteral("select * from lb where fl = ?"), {Value::text(name)}};
}

Statement Statements::insertCategory(const QString& name) const
{
    return {QStringLiteral("insert into lb (fl) values (?)"), {Value::text(name)}};
}

Statement Statements::renameCategory(qint64 bh, const QString& newName) const
{
    return {QStringLiteral("update lb set fl = ? where bh = ?"),
            {Value::text(newName), Value::integer(bh)}};
}

Statement Statements::deleteCategory(qint64 bh) const
{
    return {QStringLiteral("delete from lb where bh = ?"), {Value::integer(bh)}};
}

Statement Statements::countCustomers(const CustomerFilter& filter) const
{
    Statement statement;
    statement.sql = QStringLiteral("select count(*) from khxx")
                    + filter.whereClause(m_dialect, statement.binds);
    return statement;
}

Statement Statements::selectCustomers(const CustomerFilter& filter) const
{
    Statement statement;
    statement.sql = QStringLiteral("select * from khxx")
                    + filter.whereClause(m_dialect, statement.binds) + filter.orderClause();
    return statement;
}

Statement Statements::selectCustomer(qint64 bh) const
{
    return {QStringLiteral("select * from khxx where bh = ?"), {Value::integer(bh)}};
}

Statement Statements::insertCustomer(const CustomerRecord& customer) const
{
    return {QStringLiteral("insert into khxx (xm, dh, qq, yx, ym, fl, bz, gmrq, dd, cb, lr) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            customerFields(customer)};
}

Statement Statements::updateCustomer(const CustomerRecord& customer) const
{
    Statement statement{QStringLiteral("update khxx set xm = ?, dh = ?, qq = ?, yx = ?, ym = ?, "
                                       "fl = ?, bz = ?, gmrq = ?, dd = ?, cb = ?, lr = ? "
                                       "where bh = ?"),
                        customerFields(customer)};
    statement.binds.append(Value::integer(customer.bh));
    return statement;
}

Statement Statements::updateCustomerAsOpened(const CustomerRecord& customer,
                                             const StoredCustomer& opened) const
{
    Statement statement = updateCustomer(customer);
    statement.binds.last() = Value::integer(opened.bh);
    appendUnchangedGuard(statement, opened);
    return statement;
}

Statement Statements::deleteCustomer(qint64 bh) const
{
    return {QStringLiteral("delete from khxx where bh = ?"), {Value::integer(bh)}};
}

Statement Statements::selectCustomersToImport(qsizetype longest) const
{
    QStringList values;
    QStringList lengths;
    for (int field = 0; field < StoredCustomer::fieldCount; ++field) {
        const QString column = QLatin1String(StoredCustomer::columnName(field));
        const QString length = textLength(m_dialect, column);
        if (length.isEmpty()) {
            values << column;
            lengths << QStringLiteral("0");
        } else {
            values << QStringLiteral("case when %1 > %2 then null else %3 end")
                          .arg(length)
                          .arg(longest)
                          .arg(column);
            lengths << length;
        }
    }
    return {QStringLiteral("select %1, %2, bh from khxx order by bh")
                .arg(values.join(QStringLiteral(", ")), lengths.join(QStringLiteral(", "))),
            {}};
}

Statement Statements::deleteCustomerAsShown(const StoredCustomer& shown) const
{
    Statement statement = deleteCustomer(shown.bh);
    appendUnchangedGuard(statement, shown);
    return statement;
}

Statement Statements::selectCustomerKeys() const
{
    return {QStringLiteral("select xm, ym from khxx"), {}};
}

Statement Statements::selectStatisticsColumns(const CustomerFilter& filter) const
{
    // A server's dates come as the server writes them: psqlODBC puts a day that its date
    // fields cannot hold into them as another real day (a day before Christ loses its era,
    // infinity becomes today, a year past 9999 one of year 1000), which the statistics would
    // then count as a renewal due. The text is read as any stored date text is.
    const bool datesAsText = m_dialect == Dialect::PostgreSql;
    Statement statement;
    statement.sql =
        QStringLiteral("select bh, xm, fl, %1, %2, dd, cb, lr from khxx")
            .arg(datesAsText ? QStringLiteral("cast(bz as text) as bz") : QStringLiteral("bz"),
                 datesAsText ? QStringLiteral("cast(gmrq as text) as gmrq")
                             : QStringLiteral("gmrq"))
        + filter.whereClause(m_dialect, statement.binds);
    return statement;
}

Statement Statements::selectExpiries(std::span<const qint64> numbers) const
{
    Statement statement;
    statement.sql = QStringLiteral("select bh, gmrq from khxx where bh in (%1)")
                        .arg(QStringList(qsizetype(numbers.size()), QStringLiteral("?"))
                                 .join(QStringLiteral(", ")));
    for (const qint64 bh : numbers)
        statement.binds.append(Value::integer(bh));
    return statement;
}

Statement Statements::countCustomersByExpiry(const CustomerFilter& filter) const
{
    Statement statement;
    statement.sql = QStringLiteral("select gmrq, count(*) from khxx")
                    + filter.whereClause(m_dialect, statement.binds)
                    + QStringLiteral(" group by gmrq");
    return statement;
}

Statement Statements::renewCustomer(qint64 bh, const QDate& newExpiry,
                                    const Value& storedExpiry) const
{
    return {QStringLiteral("update khxx set gmrq = ? where bh = ? and gmrq = ?"),
            {Value::day(newExpiry), Value::integer(bh), storedExpiry}};
}
