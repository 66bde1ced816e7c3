/*
 * Translates between rows of the customer table and typed customers. The tables at the top are
 * indexed by int(field), so they must all follow the order of CustomerField. A reader builds
 * Columns once per result, then turns each row into a CustomerRecord for display and editing or a
 * StoredCustomer for comparing; values goes the other way and gives a statement what to bind.
 */
#include "db/Customers.h"

#include "common/TextHelpers.h"
#include "db/Recordset.h"

namespace {

// Loops go through this list, and stored() appends in its order while StoredCustomer::value looks
// up by int(field). The order must therefore be exactly that of the enum, or values would be read
// back under the wrong field.
constexpr std::array<CustomerField, Customers::fieldCount> everyField = {
    CustomerField::HostName,     CustomerField::Phone,  CustomerField::Qq,
    CustomerField::Email,        CustomerField::Domain, CustomerField::Category,
    CustomerField::PurchaseDate, CustomerField::Expiry, CustomerField::Price,
    CustomerField::Cost,         CustomerField::Profit};

// The table and its columns keep the names of the first version's file, which every
// database in use has.
constexpr QLatin1StringView customerTableName("khxx");
constexpr QLatin1StringView customerNumberColumn("bh");
// The position in this list decides which column a field is read from and written to:
// int(CustomerField::Phone) is 1, which gives "dh". fieldColumnList joins the same list, so its
// order must also agree with values().
constexpr QLatin1StringView columnNames[Customers::fieldCount] = {
    QLatin1StringView("xm"), QLatin1StringView("dh"),   QLatin1StringView("qq"),
    QLatin1StringView("yx"), QLatin1StringView("ym"),   QLatin1StringView("fl"),
    QLatin1StringView("bz"), QLatin1StringView("gmrq"), QLatin1StringView("dd"),
    QLatin1StringView("cb"), QLatin1StringView("lr")};
// Plain bytes that title() decodes as UTF-8, so the source has to be compiled with UTF-8 string
// literals.
const char* const columnTitles[Customers::fieldCount] = {
    "主机名",   "手机",     "QQ/旺旺", "邮箱", "域名", "空间类型",
    "购买时间", "到期时间", "价格",    "成本", "利润"};

// Where a record keeps each field's text, in the fields' order; the dates are days.
QString CustomerRecord::*const textMembers[Customers::fieldCount] = {&CustomerRecord::hostName,
                                                                     &CustomerRecord::phone,
                                                                     &CustomerRecord::qq,
                                                                     &CustomerRecord::email,
                                                                     &CustomerRecord::domain,
                                                                     &CustomerRecord::category,
                                                                     nullptr,
                                                                     nullptr,
                                                                     &CustomerRecord::price,
                                                                     &CustomerRecord::cost,
                                                                     &CustomerRecord::profit};

} // namespace

const std::array<CustomerField, Customers::fieldCount>& Customers::fields() { return everyField; }

QLatin1StringView Customers::table() { return customerTableName; }

QLatin1StringView Customers::numberColumn() { return customerNumberColumn; }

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

// Slot 0 is the number's, so each field sits one further than its enum value: Expiry is 7 and its
// position is kept in slot 8. That is why the array has fieldCount + 1 slots.
Customers::Columns::Columns(const Recordset& result)
{
    m_positions[0] = result.position(customerNumberColumn);
    for (const CustomerField field : everyField)
        m_positions[int(field) + 1] = result.position(column(field));
}

CustomerRecord Customers::record(const Recordset& row, const Columns& columns)
{
    CustomerRecord customer;
    customer.number = row.field(columns.number()).toCount();
    // The two dates have no text member and are passed over here; they are read as days after the
    // loop.
    for (const CustomerField field : everyField) {
        if (QString CustomerRecord::*const member = textMember(field))
            customer.*member = row.field(columns.of(field)).toDisplayText();
    }
    customer.purchaseDate = row.day(columns.of(CustomerField::PurchaseDate));
    customer.expiry = row.day(columns.of(CustomerField::Expiry));
    return customer;
}

StoredCustomer Customers::stored(const Recordset& row, const Columns& columns)
{
    StoredCustomer customer;
    customer.number = row.field(columns.number()).toCount();
    customer.fields.reserve(fieldCount);
    // Each field is appended, even one whose column the result lacks, since a skipped entry would
    // shift the ones after it to the wrong index.
    for (const CustomerField field : everyField)
        customer.fields.append(row.storedValue(columns.of(field)));
    return customer;
}

// Written out by hand, so a new or moved field must be changed here as well as in the tables
// above. The customer's number is not among the values; a statement that needs it has to bind it
// separately.
QList<Value> Customers::values(const CustomerRecord& c)
{
    return {Value::text(c.hostName),    Value::text(c.phone),  Value::text(c.qq),
            Value::text(c.email),       Value::text(c.domain), Value::text(c.category),
            Value::day(c.purchaseDate), Value::day(c.expiry),  Value::text(c.price),
            Value::text(c.cost),        Value::text(c.profit)};
}

// Callers must test the result before using it, as the dates give nullptr.
QString CustomerRecord::*Customers::textMember(CustomerField field)
{
    return textMembers[int(field)];
}

QString Customers::text(const CustomerRecord& customer, CustomerField field)
{
    if (QString CustomerRecord::*const member = textMember(field))
        return customer.*member;
    // Only the two dates get this far, so whatever is not Expiry is the purchase date.
    return formatDateText(field == CustomerField::Expiry ? customer.expiry : customer.purchaseDate);
}

// Compares the engine's values, not their display texts, and lists the differences in field order.
// The number is not compared. A field missing from either list counts as a default Value, because
// QList::value gives one for an index out of range.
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
    // Dates have to be taken out first: the overload for a bare value cannot tell which column it
    // came from and shows nothing for a date.
    if (Customers::holdsDate(field))
        return formatDateText(value(field).toDate().date());
    return gridText(value(field));
}
