#include "db/Records.h"

#include "common/TextHelpers.h"
#include "db/Recordset.h"

namespace {

const char* const columnNames[StoredCustomer::fieldCount] = {"xm", "dh",   "qq", "yx", "ym", "fl",
                                                             "bz", "gmrq", "dd", "cb", "lr"};
const char* const columnTitles[StoredCustomer::fieldCount] = {
    "主机名",   "手机",     "QQ/旺旺", "邮箱", "域名", "空间类型",
    "购买时间", "到期时间", "价格",    "成本", "利润"};

} // namespace

const char* StoredCustomer::columnName(int field) { return columnNames[field]; }

QString StoredCustomer::columnTitle(int field) { return QString::fromUtf8(columnTitles[field]); }

StoredCustomer StoredCustomer::fromRow(const Recordset& row)
{
    StoredCustomer customer;
    customer.bh = row.field(row.position(QStringLiteral("bh"))).toCount();
    customer.fields.reserve(fieldCount);
    for (const char* column : columnNames)
        customer.fields.append(row.storedValue(row.position(QLatin1String(column))));
    return customer;
}

QList<int> StoredCustomer::differingFields(const StoredCustomer& other) const
{
    QList<int> differing;
    for (int field = 0; field < fieldCount; ++field) {
        if (fields.value(field) != other.fields.value(field))
            differing.append(field);
    }
    return differing;
}

QString StoredCustomer::gridText(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Text:
    case Value::Type::Integer:
    case Value::Type::Single:
    case Value::Type::Double:
        return value.toDisplayText();
    default:
        return QString();
    }
}

QString StoredCustomer::gridText(int field) const
{
    const Value value = fields.value(field);
    if (field == purchaseDateField || field == expiryDateField)
        return formatDateText(value.toDate().date());
    return gridText(value);
}
