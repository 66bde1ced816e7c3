#include "db/Customers.h"

#include "common/TextHelpers.h"
#include "db/Recordset.h"

namespace {

constexpr std::array<CustomerField, Customers::fieldCount> everyField = {
    CustomerField::HostName,     CustomerField::Phone,  CustomerField::Qq,
    CustomerField::Email,        CustomerField::Domain, CustomerField::Category,
    CustomerField::PurchaseDate, CustomerField::Expiry, CustomerField::Price,
    CustomerField::Cost,         CustomerField::Profit};

// The table and its columns keep the names of the first version's file, which every
// database in use has.
constexpr QLatin1StringView tableName("khxx");
constexpr QLatin1StringView numberColumnName("bh");
constexpr QLatin1StringView columnNames[Customers::fieldCount] = {
    QLatin1StringView("xm"), QLatin1StringView("dh"),   QLatin1StringView("qq"),
    QLatin1StringView("yx"), QLatin1StringView("ym"),   QLatin1StringView("fl"),
    QLatin1StringView("bz"), QLatin1StringView("gmrq"), QLatin1StringView("dd"),
    QLatin1StringView("cb"), QLatin1StringView("lr")};
const char* const columnTitles[Customers::fieldCount] = {
    "主机名",   "手机",     "QQ/旺旺", "邮箱", "域名", "空间类型",
    "购买时间", "到期时间", "价格",    "成本", "利润"};

} // namespace

const std::array<CustomerField, Customers::fieldCount>& Customers::fields() { return everyField; }

QLatin1StringView Customers::table() { return tableName; }

QLatin1StringView Customers::numberColumn() { return numberColumnName; }

QLatin1StringView Customers::column(CustomerField field) { return columnNames[int(field)]; }

QString Customers::fieldColumnList()
{
    QStringList columns;
    for (const QLatin1StringView column : columnNames)
        columns << column;
    return columns.join(QStringLiteral(", "));
}

QString Customers::title(CustomerField field)
{
    return QString::fromUtf8(columnTitles[int(field)]);
}

bool Customers::holdsDate(CustomerField field)
{
    return field == CustomerField::PurchaseDate || field == CustomerField::Expiry;
}

Customers::Columns::Columns(const Recordset& result)
{
    m_positions[0] = result.position(numberColumnName);
    for (const CustomerField field : everyField)
        m_positions[int(field) + 1] = result.position(column(field));
}

CustomerRecord Customers::record(const Recordset& row, const Columns& columns)
{
    const auto text = [&](CustomerField field) {
        return row.field(columns.of(field)).toDisplayText();
    };
    CustomerRecord customer;
    customer.number = row.field(columns.number()).toCount();
    customer.hostName = text(CustomerField::HostName);
    customer.phone = text(CustomerField::Phone);
    customer.qq = text(CustomerField::Qq);
    customer.email = text(CustomerField::Email);
    customer.domain = text(CustomerField::Domain);
    customer.category = text(CustomerField::Category);
    customer.purchaseDate = row.day(columns.of(CustomerField::PurchaseDate));
    customer.expiry = row.day(columns.of(CustomerField::Expiry));
    customer.price = text(CustomerField::Price);
    customer.cost = text(CustomerField::Cost);
    customer.profit = text(CustomerField::Profit);
    return customer;
}

StoredCustomer Customers::stored(const Recordset& row, const Columns& columns)
{
    StoredCustomer customer;
    customer.number = row.field(columns.number()).toCount();
    customer.fields.reserve(fieldCount);
    for (const CustomerField field : everyField)
        customer.fields.append(row.storedValue(columns.of(field)));
    return customer;
}

QList<Value> Customers::values(const CustomerRecord& c)
{
    return {Value::text(c.hostName),    Value::text(c.phone),  Value::text(c.qq),
            Value::text(c.email),       Value::text(c.domain), Value::text(c.category),
            Value::day(c.purchaseDate), Value::day(c.expiry),  Value::text(c.price),
            Value::text(c.cost),        Value::text(c.profit)};
}

QString Customers::text(const CustomerRecord& customer, CustomerField field)
{
    switch (field) {
    case CustomerField::HostName:
        return customer.hostName;
    case CustomerField::Phone:
        return customer.phone;
    case CustomerField::Qq:
        return customer.qq;
    case CustomerField::Email:
        return customer.email;
    case CustomerField::Domain:
        return customer.domain;
    case CustomerField::Category:
        return customer.category;
    case CustomerField::PurchaseDate:
        return formatDateText(customer.purchaseDate);
    case CustomerField::Expiry:
        return formatDateText(customer.expiry);
    case CustomerField::Price:
        return customer.price;
    case CustomerField::Cost:
        return customer.cost;
    case CustomerField::Profit:
        return customer.profit;
    }
    return QString();
}

QList<CustomerField> StoredCustomer::differingFields(const StoredCustomer& other) const
{
    QList<CustomerField> differing;
    for (const CustomerField field : everyField) {
        if (value(field) != other.value(field))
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

QString StoredCustomer::gridText(CustomerField field) const
{
    if (Customers::holdsDate(field))
        return formatDateText(value(field).toDate().date());
    return gridText(value(field));
}
