#include "db/migration/MigratedTables.h"

#include "db/Recordset.h"

QString MigratedTable::selectAll() const
{
    return QStringLiteral("select %1 from %2 order by bh")
        .arg(columns.join(QStringLiteral(", ")), name);
}

QString MigratedTable::selectOne() const
{
    return QStringLiteral("select %1 from %2 where bh = ?")
        .arg(columns.join(QStringLiteral(", ")), name);
}

const QList<MigratedTable>& migratedTables()
{
    static const QList<MigratedTable> tables = {
        {QStringLiteral("lb"),
         {QStringLiteral("bh"), QStringLiteral("fl")},
         {false, false},
         {QStringLiteral("编号"), QStringLiteral("空间类型")}},
        {QStringLiteral("khxx"),
         {QStringLiteral("bh"), QStringLiteral("xm"), QStringLiteral("dh"), QStringLiteral("qq"),
          QStringLiteral("yx"), QStringLiteral("ym"), QStringLiteral("fl"), QStringLiteral("bz"),
          QStringLiteral("gmrq"), QStringLiteral("dd"), QStringLiteral("cb"), QStringLiteral("lr")},
         {false, false, false, false, false, false, false, true, true, false, false, false},
         {QStringLiteral("编号"), QStringLiteral("主机名"), QStringLiteral("手机"),
          QStringLiteral("QQ/旺旺"), QStringLiteral("邮箱"), QStringLiteral("域名"),
          QStringLiteral("空间类型"), QStringLiteral("购买时间"), QStringLiteral("到期时间"),
          QStringLiteral("价格"), QStringLiteral("成本"), QStringLiteral("利润")}},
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
