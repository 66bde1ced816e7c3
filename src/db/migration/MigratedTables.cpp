#include "db/migration/MigratedTables.h"

#include "db/Categories.h"
#include "db/Customers.h"
#include "db/Recordset.h"

// Both tables are numbered in their first column.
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
    MigratedTable table{Customers::table(), {Customers::numberColumn()}, {false}, {}};
    table.labels << QStringLiteral("编号");
    for (const CustomerField field : Customers::fields()) {
        table.columns << Customers::column(field);
        table.holdsDay << Customers::holdsDate(field);
        table.labels << Customers::title(field);
    }
    return table;
}

} // namespace

const QList<MigratedTable>& migratedTables()
{
    static const QList<MigratedTable> tables = {
        {Categories::table(),
         {Categories::numberColumn(), Categories::nameColumn()},
         {false, false},
         {QStringLiteral("编号"), QStringLiteral("空间类型")}},
        customerTable(),
    };
    return tables;
}

Value migratedValue(const Value& stored, bool holdsDay)
{
    if (stored.isNull())
        return stored;
    if (holdsDay)
        return stored.type() == Value::Type::Date ? Value::day(stored.dateValue().date()) : Value();
    if (stored.type() == Value::Type::Text)
        return stored;
    return Value::text(stored.toDisplayText());
}

bool sameMigratedValue(const Value& expected, const Value& stored, bool holdsDay)
{
    if (expected.isNull() || stored.isNull())
        return expected.isNull() && stored.isNull();
    if (holdsDay)
        return stored.type() == Value::Type::Date
               && stored.dateValue().date() == expected.dateValue().date();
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
