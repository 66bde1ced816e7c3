#pragma once

#include "db/Value.h"

#include <QDate>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>

class Recordset;

// What a customer holds beside its number, in the order of the customer table's columns, of
// the grid's columns after 编号 and of the add page.
enum class CustomerField {
    HostName,
    Phone,
    Qq, // or a Wangwang id
    Email,
    Domain,
    Category, // the space type
    PurchaseDate,
    Expiry,
    Price,
    Cost,
    Profit,
};

// One customer, typed.
struct CustomerRecord {
    qint64 number = 0;
    QString hostName;
    QString phone;
    QString qq;
    QString email;
    QString domain;
    QString category;
    QDate purchaseDate;
    QDate expiry;
    QString price;
    QString cost;
    QString profit;
};

// One customer exactly as the engine keeps it (see Recordset::storedValue): what a save
// compares with to tell whether another seat changed the customer after it was opened here.
struct StoredCustomer {
    Value value(CustomerField field) const { return fields.value(int(field)); }
    // The fields whose stored values differ.
    QList<CustomerField> differingFields(const StoredCustomer& other) const;
    // What the customer grid shows of a stored value outside the date columns: texts and
    // numbers as the display rules say; anything else (a truth value, a date where none
    // belongs) shows nothing.
    static QString gridText(const Value& value);
    // What the customer grid shows of the field: the dates as their day, the rest as gridText.
    QString gridText(CustomerField field) const;

    qint64 number = 0;
    QList<Value> fields; // by CustomerField
};

// The customer table: the one place that knows its name, its columns and their order. Every
// statement names them through here, and every reader turns rows into typed customers here.
class Customers {
public:
    static constexpr int fieldCount = 11;
    // Every field in order, for a loop over them.
    static const std::array<CustomerField, fieldCount>& fields();

    static QLatin1StringView table();
    static QLatin1StringView numberColumn();
    static QLatin1StringView column(CustomerField field);
    // "xm, dh, …, lr": the fields' columns in order, for a statement that names them all.
    static QString fieldColumnList();
    // The title the customer grid shows above the field, which files exported from it carry.
    static QString title(CustomerField field);
    static bool holdsDate(CustomerField field);

    // Where a result holds each customer column, found by name once so that every row is then
    // read by position; 0 for a column the result lacks (which reads as nothing).
    class Columns {
    public:
        explicit Columns(const Recordset& result);
        int number() const { return m_positions[0]; }
        int of(CustomerField field) const { return m_positions[int(field) + 1]; }

    private:
        std::array<int, fieldCount + 1> m_positions{};
    };

    // The current row as a typed customer: texts as the display rules show them, dates as
    // their day.
    static CustomerRecord record(const Recordset& row, const Columns& columns);
    static CustomerRecord record(const Recordset& row) { return record(row, Columns(row)); }
    // The current row as the engine keeps it.
    static StoredCustomer stored(const Recordset& row, const Columns& columns);
    // The same for a result of one customer, whose columns are looked up here.
    static StoredCustomer stored(const Recordset& row) { return stored(row, Columns(row)); }
    // Where a record keeps a field that holds text; nullptr for the dates.
    static QString CustomerRecord::*textMember(CustomerField field);
    // The customer's fields as the values a statement binds, in column order.
    static QList<Value> values(const CustomerRecord& customer);
    // The text a record holds in the field: a date as the add page shows it.
    static QString text(const CustomerRecord& customer, CustomerField field);
};
