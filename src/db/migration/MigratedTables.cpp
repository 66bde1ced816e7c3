#include "db/migration/MigratedTables.h"

#include "db/Categories.h"
#include "db/Customers.h"
#include "db/LedgerEntries.h"
#include "db/Recordset.h"

// Every table is numbered in its first column.
QString MigratedTable::selectAll() const
{
    return QStringLiteral("select %1 from %2 order by %3")
        .arg(columns.join(QStringLiteral(", ")), name, columns.first());
}

QString MigratedTable::selectOne() const
{
    return QStringLiteral("select %1 from %2 where %3 = ?")
        .arg(columns.join(QStringLiteral(", ")), name, columns.first());
}

namespace {

// The customer table as its mapper names it: the number, then every field in order.
MigratedTable customerTable()
{
    MigratedTable table{
        Customers::table(), {Customers::numberColumn()}, {MigratedColumn::Integer}, {}};
    table.labels << QStringLiteral("编号");
    for (const CustomerField field : Customers::fields()) {
        table.columns << Customers::column(field);
        table.kinds << (Customers::holdsDate(field) ? MigratedColumn::Day : MigratedColumn::Text);
        table.labels << Customers::title(field);
    }
    return table;
}

// The ledger as its mapper names it, the entry's number first.
MigratedTable ledgerTable()
{
    // How the user knows each column beside the number, in the mapper's order.
    static const char* const titles[LedgerEntries::columnCount] = {
        "客户编号", "类别",     "收款日期", "金额",   "成本",    "服务开始",
        "服务结束", "空间类型", "主机名",   "域名",   "备注",    "来自客户列表",
        "作废时间", "作废原因", "作废人",   "记录人", "记录时间"};
    MigratedTable table{
        LedgerEntries::table(), {LedgerEntries::numberColumn()}, {MigratedColumn::Integer}, {}};
    table.labels << QStringLiteral("账目编号");
    for (const LedgerColumn column : LedgerEntries::columns()) {
        table.columns << LedgerEntries::column(column);
        table.kinds << (LedgerEntries::holdsDay(column)       ? MigratedColumn::Day
                        : LedgerEntries::holdsTime(column)    ? MigratedColumn::Time
                        : LedgerEntries::holdsInteger(column) ? MigratedColumn::Integer
                                                              : MigratedColumn::Text);
        table.labels << QString::fromUtf8(titles[int(column)]);
    }
    return table;
}

// The log of reminders sent by mail, its number first: copied with the rest, so that what went
// out before the move is not sent again from the other database. Its times are texts (UTC).
MigratedTable sentRemindersTable()
{
    using C = MigratedColumn;
    return {
        QStringLiteral("sent_reminders"),
        {QStringLiteral("id"), QStringLiteral("customer"), QStringLiteral("expiry"),
         QStringLiteral("step"), QStringLiteral("address"), QStringLiteral("started"),
         QStringLiteral("finished"), QStringLiteral("outcome"), QStringLiteral("reply")},
        {C::Integer, C::Integer, C::Day, C::Integer, C::Text, C::Text, C::Text, C::Text, C::Text},
        {QStringLiteral("记录编号"), QStringLiteral("客户编号"), QStringLiteral("到期时间"),
         QStringLiteral("提醒"), QStringLiteral("邮箱"), QStringLiteral("发送时间"),
         QStringLiteral("完成时间"), QStringLiteral("结果"), QStringLiteral("服务器回答")}};
}

// A time as the copy writes it and compares it: to the second.
QDateTime toTheSecond(const QDateTime& time)
{
    return QDateTime(time.date(),
                     QTime(time.time().hour(), time.time().minute(), time.time().second()));
}

} // namespace

const QList<MigratedTable>& migratedTables()
{
    static const QList<MigratedTable> tables = {
        {Categories::table(),
         {Categories::numberColumn(), Categories::nameColumn()},
         {MigratedColumn::Integer, MigratedColumn::Text},
         {QStringLiteral("编号"), QStringLiteral("空间类型")}},
        customerTable(),
        ledgerTable(),
        sentRemindersTable(),
    };
    return tables;
}

Value migratedValue(const Value& stored, MigratedColumn kind)
{
    if (stored.isNull())
        return stored;
    switch (kind) {
    case MigratedColumn::Day:
        return stored.type() == Value::Type::Date ? Value::day(stored.dateValue().date()) : Value();
    case MigratedColumn::Time:
        return stored.type() == Value::Type::Date ? Value::date(toTheSecond(stored.dateValue()))
                                                  : Value();
    case MigratedColumn::Integer:
        return Value::integer(stored.toCount());
    case MigratedColumn::Text:
        break;
    }
    if (stored.type() == Value::Type::Text)
        return stored;
    return Value::text(stored.toDisplayText());
}

bool sameMigratedValue(const Value& expected, const Value& stored, MigratedColumn kind)
{
    if (expected.isNull() || stored.isNull())
        return expected.isNull() && stored.isNull();
    switch (kind) {
    case MigratedColumn::Day:
        return stored.type() == Value::Type::Date
               && stored.dateValue().date() == expected.dateValue().date();
    case MigratedColumn::Time:
        return stored.type() == Value::Type::Date
               && toTheSecond(stored.dateValue()) == expected.dateValue();
    case MigratedColumn::Integer:
        return stored.toCount() == expected.integerValue();
    case MigratedColumn::Text:
        break;
    }
    return stored.toDisplayText() == expected.textValue();
}

Value storedValue(const Recordset& row, int position)
{
    // A text the engine keeps in UTF-8 is never NULL, and field() reads a day column's text as
    // a day; any other value comes as the engine gives it, which keeps NULL apart. Each field
    // is read once: a migration reads every one of them three times.
    if (row.storedUtf8(position))
        return row.field(position);
    return row.storedValue(position);
}
