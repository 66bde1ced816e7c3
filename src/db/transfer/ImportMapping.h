#pragma once

#include "db/Customers.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which customer field each column of an imported table fills, as the index of its
// CustomerField (0 the host name … 10 the profit), or none; a choice box keeps the index as
// its item's data. The number is never taken from a source: every imported customer gets a
// new one.
class ImportMapping {
public:
    static constexpr int none = -1;
    static constexpr int hostNameField = int(CustomerField::HostName);
    static constexpr int domainField = int(CustomerField::Domain);
    static constexpr int categoryField = int(CustomerField::Category);
    static constexpr int purchaseDateField = int(CustomerField::PurchaseDate);
    static constexpr int expiryField = int(CustomerField::Expiry);
    static constexpr int priceField = int(CustomerField::Price);
    static constexpr int costField = int(CustomerField::Cost);
    static constexpr int profitField = int(CustomerField::Profit);

    ImportMapping() = default;
    // Recognises each column by its header: the customer grid's headers, the table's column
    // names and the common English names, letter case and blanks ignored. A field claimed by
    // an earlier column is not given to a later one.
    static ImportMapping fromHeader(const QStringList& header);
    // The field a header names, or none.
    static int fieldNamed(const QString& header);
    // The field's name as the grid's header shows it.
    static QString fieldTitle(int field);

    int columnCount() const { return int(m_fields.size()); }
    int field(int column) const { return m_fields.value(column, none); }
    void setField(int column, int field);
    // The column that fills the field, or -1.
    int columnOf(int field) const { return int(m_fields.indexOf(field)); }

private:
    QList<int> m_fields;
};
