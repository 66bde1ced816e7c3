#include "db/Statements.h"

#include "db/Categories.h"
#include "db/JsonRows.h"
#include "db/LedgerEntries.h"
#include "db/SchemaSteps.h"

namespace {

QString customerColumn(CustomerField field) { return Customers::column(field); }

// "select <columns> from" the customer table.
QString selectFromCustomers(const QString& columns)
{
    return QStringLiteral("select %1 from %2").arg(columns, Customers::table());
}

// "<column> = ?, …": every field set from a bound value, in column order.
QString everyFieldSet()
{
    QStringList assignments;
    for (const CustomerField field : Customers::fields())
        assignments << customerColumn(field) + QStringLiteral(" = ?");
    return assignments.join(QStringLiteral(", "));
}

// "?, ?, …": `count` bound values in a row.
QString boundMarks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// "<number column> = ?"
QString numberIs() { return QString(Customers::numberColumn()) + QStringLiteral(" = ?"); }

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

// Narrows a statement that ends in "where <number> = ?" to the row while it still holds every
// value of `stored`.
void appendUnchangedGuard(Statement& statement, const StoredCustomer& stored)
{
    for (const CustomerField field : Customers::fields()) {
        const QString column = customerColumn(field);
        const Value value = stored.value(field);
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
    return {QStringLiteral("select count(*) from %1").arg(Categories::table()), {}};
}

Statement Statements::selectCategories() const
{
    return {QStringLiteral("select * from %1").arg(Categories::table()), {}};
}

Statement Statements::selectCategoriesNamed(const QString& name) const
{
    return {QStringLiteral("select * from %1 where %2 = ?")
                .arg(Categories::table(), Categories::nameColumn()),
            {Value::text(name)}};
}

Statement Statements::insertCategory(const QString& name) const
{
    return {QStringLiteral("insert into %1 (%2) values (?)")
                .arg(Categories::table(), Categories::nameColumn()),
            {Value::text(name)}};
}

Statement Statements::renameCategory(qint64 number, const QString& newName) const
{
    return {QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(Categories::table(), Categories::nameColumn(), Categories::numberColumn()),
            {Value::text(newName), Value::integer(number)}};
}

Statement Statements::deleteCategory(qint64 number) const
{
    return {QStringLiteral("delete from %1 where %2 = ?")
                .arg(Categories::table(), Categories::numberColumn()),
            {Value::integer(number)}};
}

Statement Statements::countCustomers(const CustomerFilter& filter) const
{
    Statement statement;
    statement.sql = selectFromCustomers(QStringLiteral("count(*)"))
                    + filter.whereClause(m_dialect, statement.binds);
    return statement;
}

Statement Statements::selectCustomers(const CustomerFilter& filter) const
{
    Statement statement;
    statement.sql = selectFromCustomers(QStringLiteral("*"))
                    + filter.whereClause(m_dialect, statement.binds) + filter.orderClause();
    return statement;
}

// The statements of one customer are made for every row an import writes and every customer a
// renewal or a hover touches: their texts, which never change, are put together once.
Statement Statements::selectCustomer(qint64 number) const
{
    static const QString sql =
        selectFromCustomers(QStringLiteral("*")) + QStringLiteral(" where ") + numberIs();
    return {sql, {Value::integer(number)}};
}

Statement Statements::insertCustomer(const CustomerRecord& customer) const
{
    static const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(Customers::table(), Customers::fieldColumnList(),
                                        boundMarks(Customers::fieldCount));
    return {sql, Customers::values(customer)};
}

Statement Statements::updateCustomer(const CustomerRecord& customer) const
{
    static const QString sql = QStringLiteral("update %1 set %2 where %3")
                                   .arg(Customers::table(), everyFieldSet(), numberIs());
    Statement statement{sql, Customers::values(customer)};
    statement.binds.append(Value::integer(customer.number));
    return statement;
}

Statement Statements::updateCustomerAsOpened(const CustomerRecord& customer,
                                             const StoredCustomer& opened) const
{
    Statement statement = updateCustomer(customer);
    statement.binds.last() = Value::integer(opened.number);
    appendUnchangedGuard(statement, opened);
    return statement;
}

Statement Statements::deleteCustomer(qint64 number) const
{
    static const QString sql =
        QStringLiteral("delete from %1 where %2").arg(Customers::table(), numberIs());
    return {sql, {Value::integer(number)}};
}

Statement Statements::selectCustomersToImport(qsizetype longest) const
{
    QStringList values;
    QStringList lengths;
    for (const CustomerField field : Customers::fields()) {
        const QString column = customerColumn(field);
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
    const QString number = Customers::numberColumn();
    return {selectFromCustomers(QStringLiteral("%1, %2, %3")
                                    .arg(values.join(QStringLiteral(", ")),
                                         lengths.join(QStringLiteral(", ")), number))
                + QStringLiteral(" order by ") + number,
            {}};
}

Statement Statements::deleteCustomerAsShown(const StoredCustomer& shown) const
{
    Statement statement = deleteCustomer(shown.number);
    appendUnchangedGuard(statement, shown);
    return statement;
}

Statement Statements::selectCustomerKeys() const
{
    return {selectFromCustomers(customerColumn(CustomerField::HostName) + QStringLiteral(", ")
                                + customerColumn(CustomerField::Domain)),
            {}};
}

Statement Statements::selectCustomerColumns(std::span<const CustomerField> fields,
                                            const CustomerFilter& filter) const
{
    // A server's dates come as the server writes them: psqlODBC puts a day that its date
    // fields cannot hold into them as another real day (a day before Christ loses its era,
    // infinity becomes today, a year past 9999 one of year 1000), which a reader would then
    // take for a real day. The text is read as any stored date text is.
    const bool datesAsText = m_dialect == Dialect::PostgreSql;
    QStringList columns{Customers::numberColumn()};
    for (const CustomerField field : fields) {
        const QString column = customerColumn(field);
        columns << (datesAsText && Customers::holdsDate(field)
                        ? QStringLiteral("cast(%1 as text) as %1").arg(column)
                        : column);
    }
    Statement statement;
    statement.sql = selectFromCustomers(columns.join(QStringLiteral(", ")))
                    + filter.whereClause(m_dialect, statement.binds);
    return statement;
}

Statement Statements::selectExpiries(std::span<const qint64> numbers) const
{
    Statement statement;
    const QString number = Customers::numberColumn();
    statement.sql =
        selectFromCustomers(number + QStringLiteral(", ") + customerColumn(CustomerField::Expiry))
        + QStringLiteral(" where %1 in (%2)").arg(number, boundMarks(qsizetype(numbers.size())));
    for (const qint64 customer : numbers)
        statement.binds.append(Value::integer(customer));
    return statement;
}

Statement Statements::countCustomersByExpiry(const CustomerFilter& filter) const
{
    const QString expiry = customerColumn(CustomerField::Expiry);
    Statement statement;
    statement.sql = selectFromCustomers(expiry + QStringLiteral(", count(*)"))
                    + filter.whereClause(m_dialect, statement.binds) + QStringLiteral(" group by ")
                    + expiry;
    return statement;
}

Statement Statements::renewCustomer(qint64 number, const QDate& newExpiry,
                                    const Value& storedExpiry) const
{
    static const QString sql =
        QStringLiteral("update %1 set %2 = ? where %3 and %2 = ?")
            .arg(Customers::table(), customerColumn(CustomerField::Expiry), numberIs());
    return {sql, {Value::day(newExpiry), Value::integer(number), storedExpiry}};
}

Statement Statements::insertLedgerEntry(const LedgerEntry& entry) const
{
    static const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(LedgerEntries::table(), LedgerEntries::columnList(),
                                        boundMarks(LedgerEntries::columnCount));
    return {sql, LedgerEntries::values(entry)};
}

Statement Statements::insertLedgerEntries(std::span<const LedgerEntry> entries) const
{
    if (m_dialect == Dialect::PostgreSql) {
        // One bound JSON text the server takes apart itself (db/JsonRows.h).
        static const QString sql =
            QStringLiteral("insert into %1 (%2) select %2 from json_populate_recordset(null::%1, "
                           "?::json)")
                .arg(LedgerEntries::table(), LedgerEntries::columnList());
        static const QStringList columns = LedgerEntries::columnList().split(QStringLiteral(", "));
        QList<Value> values;
        values.reserve(qsizetype(entries.size()) * LedgerEntries::columnCount);
        for (const LedgerEntry& entry : entries)
            values += LedgerEntries::values(entry);
        return {sql, {Value::text(jsonRows(columns, values, int(entries.size())))}};
    }
    static const QString row = QStringLiteral("(%1)").arg(boundMarks(LedgerEntries::columnCount));
    Statement statement;
    statement.sql = QStringLiteral("insert into %1 (%2) values ")
                        .arg(LedgerEntries::table(), LedgerEntries::columnList())
                    + QStringList(qsizetype(entries.size()), row).join(QStringLiteral(", "));
    statement.binds.reserve(qsizetype(entries.size()) * LedgerEntries::columnCount);
    for (const LedgerEntry& entry : entries)
        statement.binds += LedgerEntries::values(entry);
    return statement;
}

qsizetype Statements::maxLedgerEntriesPerInsert() const
{
    return m_dialect == Dialect::PostgreSql ? 500 : 999 / LedgerEntries::columnCount;
}

Statement Statements::selectLedgerEntries() const
{
    return {QStringLiteral("select %1, %2 from %3 order by %1")
                .arg(LedgerEntries::numberColumn(), LedgerEntries::columnList(),
                     LedgerEntries::table()),
            {}};
}

Statement Statements::countLedgerEntries() const
{
    return {QStringLiteral("select count(*) from %1").arg(LedgerEntries::table()), {}};
}

Statement Statements::selectLedgerPage(qint64 afterNumber, int rows) const
{
    const QString columns =
        QStringLiteral("%1, %2").arg(LedgerEntries::numberColumn(), LedgerEntries::columnList());
    const QString where = QStringLiteral("from %1 where %2 > ? order by %2")
                              .arg(LedgerEntries::table(), LedgerEntries::numberColumn());
    // Access takes the count only as a number in the text; it is the program's own, never typed.
    if (m_dialect == Dialect::Access)
        return {QStringLiteral("select top %1 %2 %3").arg(rows).arg(columns, where),
                {Value::integer(afterNumber)}};
    if (m_dialect == Dialect::Standard)
        return {
            QStringLiteral("select %1 %2 fetch first %3 rows only").arg(columns, where).arg(rows),
            {Value::integer(afterNumber)}};
    return {QStringLiteral("select %1 %2 limit ?").arg(columns, where),
            {Value::integer(afterNumber), Value::integer(rows)}};
}

Statement Statements::selectLedgerEntriesOf(qint64 customerNumber) const
{
    static const QString sql =
        QStringLiteral("select %1, %2 from %3 where %4 = ? order by %1")
            .arg(LedgerEntries::numberColumn(), LedgerEntries::columnList(), LedgerEntries::table(),
                 LedgerEntries::column(LedgerColumn::CustomerNumber));
    return {sql, {Value::integer(customerNumber)}};
}

Statement Statements::selectLedgerEntry(qint64 entryNumber) const
{
    static const QString sql = QStringLiteral("select %1, %2 from %3 where %1 = ?")
                                   .arg(LedgerEntries::numberColumn(), LedgerEntries::columnList(),
                                        LedgerEntries::table());
    return {sql, {Value::integer(entryNumber)}};
}

Statement Statements::voidLedgerEntry(qint64 entryNumber, const QString& reason,
                                      const QString& voidedBy, const QDateTime& voidedAt) const
{
    static const QString sql =
        QStringLiteral("update %1 set %2 = ?, %3 = ?, %4 = ? where %5 = ? and %2 is null")
            .arg(LedgerEntries::table(), LedgerEntries::column(LedgerColumn::VoidedAt),
                 LedgerEntries::column(LedgerColumn::VoidReason),
                 LedgerEntries::column(LedgerColumn::VoidedBy), LedgerEntries::numberColumn());
    return {sql,
            {Value::date(voidedAt), Value::text(reason), Value::text(voidedBy),
             Value::integer(entryNumber)}};
}

namespace {

QString ledgerColumn(LedgerColumn column) { return LedgerEntries::column(column); }

// "'renewal'": a kind as its entries store it, for a comparison in a statement's text.
QString ledgerKind(LedgerEntry::Kind kind)
{
    return QStringLiteral("'%1'").arg(LedgerEntries::kindCode(kind));
}

// "2026-01": the month of a date column as text, which sorts as the months do.
QString monthOfDay(Dialect dialect, const QString& column)
{
    switch (dialect) {
    case Dialect::Sqlite:
        return QStringLiteral("strftime('%Y-%m', %1)").arg(column);
    case Dialect::PostgreSql:
        return QStringLiteral("to_char(%1, 'YYYY-MM')").arg(column);
    case Dialect::Access:
        return QStringLiteral("Format(%1, 'yyyy-mm')").arg(column);
    case Dialect::Standard:
        break;
    }
    return QStringLiteral("substring(cast(%1 as char(10)) from 1 for 7)").arg(column);
}

// The sums of a group of ledger entries: the number and amount of the purchases, of the
// renewals, then income and cost, each counted only where `valid` holds. A refund takes away;
// every other kind adds, an adjustment with its own sign and a kind of a newer program as
// stored. An engine sums a big integer column into a wider type (PostgreSQL into numeric):
// each sum is brought back to a 64-bit integer, exact and far larger than any business's.
QString ledgerLineSums(const QString& valid)
{
    const QString kind = ledgerColumn(LedgerColumn::Kind);
    const QString amount = ledgerColumn(LedgerColumn::AmountCents);
    const QString cost = ledgerColumn(LedgerColumn::CostCents);
    const QString refund = ledgerKind(LedgerEntry::Kind::Refund);
    const auto sum = [&](const QString& condition, const QString& value) {
        return QStringLiteral("cast(sum(case when %1 then %2 else 0 end) as bigint)")
            .arg(condition, value);
    };
    const auto ofKind = [&](LedgerEntry::Kind k) {
        return QStringLiteral("%1 and %2 = %3").arg(valid, kind, ledgerKind(k));
    };
    const auto signedValue = [&](const QString& value) {
        return QStringLiteral("case when %1 = %2 then -%3 else %3 end").arg(kind, refund, value);
    };
    return QStringList{sum(ofKind(LedgerEntry::Kind::Purchase), QStringLiteral("1")),
                       sum(ofKind(LedgerEntry::Kind::Purchase), amount),
                       sum(ofKind(LedgerEntry::Kind::Renewal), QStringLiteral("1")),
                       sum(ofKind(LedgerEntry::Kind::Renewal), amount),
                       sum(valid, signedValue(amount)),
                       sum(valid, signedValue(cost))}
        .join(QStringLiteral(", "));
}

QString validLedgerEntry()
{
    return ledgerColumn(LedgerColumn::VoidedAt) + QStringLiteral(" is null");
}

} // namespace

Statement Statements::selectLedgerIncomeByMonth(const std::optional<QString>& spaceType) const
{
    Statement statement{QStringLiteral("select %1, %2 from %3 where %4")
                            .arg(monthOfDay(m_dialect, ledgerColumn(LedgerColumn::ReceivedOn)),
                                 ledgerLineSums(QStringLiteral("1 = 1")), LedgerEntries::table(),
                                 validLedgerEntry()),
                        {}};
    if (spaceType) {
        statement.sql += QStringLiteral(" and %1 = ?").arg(ledgerColumn(LedgerColumn::SpaceType));
        statement.binds << Value::text(*spaceType);
    }
    statement.sql += QStringLiteral(" group by 1 order by 1 desc");
    return statement;
}

Statement Statements::selectLedgerIncomeBySpaceType(const std::optional<QString>& spaceType) const
{
    // The voided entries are counted in the same pass: every sum is of valid entries only, so
    // the table needs no second statement.
    const QString spaceTypeColumn = ledgerColumn(LedgerColumn::SpaceType);
    Statement statement{QStringLiteral("select %1, %2, sum(case when %3 then 0 else 1 end), "
                                       "sum(case when %3 and %4 = 1 then 1 else 0 end), "
                                       "sum(case when %3 then 1 else 0 end) from %5")
                            .arg(spaceTypeColumn, ledgerLineSums(validLedgerEntry()),
                                 validLedgerEntry(), ledgerColumn(LedgerColumn::FromCustomerList),
                                 LedgerEntries::table()),
                        {}};
    if (spaceType) {
        statement.sql += QStringLiteral(" where %1 = ?").arg(spaceTypeColumn);
        statement.binds << Value::text(*spaceType);
    }
    statement.sql += QStringLiteral(" group by %1").arg(spaceTypeColumn);
    return statement;
}

Statement Statements::selectLedgerRenewals(const std::optional<QString>& spaceType,
                                           const QDate& firstMonth, const QDate& endMonth,
                                           const QDate& today) const
{
    // A service that ran out is the last day a purchase or renewal paid for, once for each
    // customer and day. It was renewed when a valid renewal of the same customer starts on that
    // very day, as every renewal extends from the expiry it had; the earliest such renewal
    // says whether it came within the month.
    const QString customer = ledgerColumn(LedgerColumn::CustomerNumber);
    const QString kind = ledgerColumn(LedgerColumn::Kind);
    const QString periodTo = ledgerColumn(LedgerColumn::PeriodTo);
    const QString expiryMonth = monthOfDay(m_dialect, QStringLiteral("x.") + periodTo);
    const QString renewalMonth = monthOfDay(m_dialect, QStringLiteral("x.renewed_on"));
    Statement statement{
        QStringLiteral("select %1, count(*), "
                       "sum(case when x.renewed_on is not null and %2 <= %1 then 1 else 0 end), "
                       "sum(case when x.renewed_on is not null and %2 > %1 then 1 else 0 end), "
                       "sum(case when x.renewed_on is null and x.%3 < ? then 1 else 0 end) "
                       "from (select e.%4, e.%3, "
                       "(select min(r.%5) from %6 r where r.%4 = e.%4 and r.%7 = %8 and r.%9 and "
                       "r.%10 = e.%3) as renewed_on "
                       "from %6 e where e.%7 in (%11, %8) and e.%9 and e.%3 >= ? and e.%3 < ?")
            .arg(expiryMonth, renewalMonth, periodTo, customer,
                 ledgerColumn(LedgerColumn::ReceivedOn), LedgerEntries::table(), kind,
                 ledgerKind(LedgerEntry::Kind::Renewal), validLedgerEntry(),
                 ledgerColumn(LedgerColumn::PeriodFrom), ledgerKind(LedgerEntry::Kind::Purchase)),
        {Value::day(today), Value::day(firstMonth), Value::day(endMonth)}};
    if (spaceType) {
        statement.sql += QStringLiteral(" and e.%1 = ?").arg(ledgerColumn(LedgerColumn::SpaceType));
        statement.binds << Value::text(*spaceType);
    }
    statement.sql += QStringLiteral(" group by e.%1, e.%2) x group by 1").arg(customer, periodTo);
    return statement;
}

Statement Statements::countTablesNamed(const QString& table) const
{
    if (m_dialect == Dialect::PostgreSql)
        return {QStringLiteral("select count(*) from information_schema.tables"
                               " where table_schema = current_schema() and table_name = ?"),
                {Value::text(table)}};
    return {QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"),
            {Value::text(table)}};
}

Statement Statements::selectSchemaVersion() const
{
    return {QStringLiteral("select max(version) from %1").arg(schemaVersionTable()), {}};
}

Statement Statements::deleteSchemaVersion() const
{
    return {QStringLiteral("delete from %1").arg(schemaVersionTable()), {}};
}

Statement Statements::insertSchemaVersion(int version) const
{
    return {QStringLiteral("insert into %1 (version) values (?)").arg(schemaVersionTable()),
            {Value::integer(version)}};
}

// The customer table itself: a second seat's upgrade waits here, and so does every write of a
// customer (reads go on), so that the ledger begun from the list misses no customer added
// meanwhile by a seat of an older version.
Statement Statements::lockSchemaForUpgrade() const
{
    return {QStringLiteral("lock table %1 in exclusive mode").arg(Customers::table()), {}};
}
