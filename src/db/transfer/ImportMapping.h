#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which customer field each column of an imported table fills. Fields are numbered as the
// columns of khxx after bh (StoredCustomer order): 0 the host name … 10 the profit. The number
// bh is never taken from a source: every imported customer gets a new one.
class ImportMapping {
public:
    static constexpr int none = -1;
    static constexpr int hostNameField = 0;
    static constexpr int domainField = 4;
    static constexpr int categoryField = 5;
    static constexpr int purchaseDateField = 6;
    static constexpr int expiryDateField = 7;
    static constexpr int priceField = 8;
    static constexpr int costField = 9;
    static constexpr int profitField = 10;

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
