#pragma once

#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QString>

class Recordset;

// One row of khxx.
struct CustomerRecord {
    qint64 bh = 0;
    QString hostName;
    QString phone;
    QString qq; // or a Wangwang id
    QString email;
    QString domain;
    QString category; // the space type
    QDate purchaseDate;
    QDate expiryDate;
    QString price;
    QString cost;
    QString profit;
};

// One row of khxx exactly as the engine keeps it (see Recordset::storedValue): what a save
// compares with to tell whether another seat changed the customer after it was opened here.
struct StoredCustomer {
    // The columns after bh, in the order of the table and of every customer statement.
    static constexpr int fieldCount = 11;
    // The fields that hold dates.
    static constexpr int purchaseDateField = 6;
    static constexpr int expiryDateField = 7;
    static const char* columnName(int field);
    // The title the customer grid shows above the field, which files exported from it carry.
    static QString columnTitle(int field);

    // The current row of a "select * from khxx" result.
    static StoredCustomer fromRow(const Recordset& row);
    // The fields whose stored values differ, as indexes into `fields`.
    QList<int> differingFields(const StoredCustomer& other) const;
    // What the customer grid shows of a stored value outside the date columns: texts and
    // numbers as the display rules say; anything else (a truth value, a date where none
    // belongs) shows nothing.
    static QString gridText(const Value& value);
    // What the customer grid shows of the field: the dates as their day, the rest as gridText.
    QString gridText(int field) const;

    qint64 bh = 0;
    QList<Value> fields;
};
