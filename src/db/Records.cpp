#include "db/Records.h"

#include "db/Recordset.h"

namespace {

const char* const columnNames[StoredCustomer::fieldCount] = {"xm", "dh",   "qq", "yx", "ym", "fl",
                                                             "bz", "gmrq", "dd", "cb", "lr"};

} // namespace

const char* StoredCustomer::columnName(int field) { return columnNames[field]; }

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
