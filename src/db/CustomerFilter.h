#pragma once

#include "db/Customers.h"
#include "db/Dialect.h"
#include "db/Value.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// A condition on the customers that the count and the data statement of one load share, so the two
// can never disagree about which customers they mean. The sort order only reaches the data
// statement.
class CustomerFilter {
public:
    // The fields a search can compare: the number and the texts of the search panel's list,
    // each but the number the customer field of the same name.
    enum class Field {
        Number = -1,
        HostName = int(CustomerField::HostName),
        Phone = int(CustomerField::Phone),
        Qq = int(CustomerField::Qq),
        Email = int(CustomerField::Email),
        Domain = int(CustomerField::Domain),
        Price = int(CustomerField::Price),
    };
    enum class Match { Exact, Contains };
    enum class Order { None, ExpiryAscending, ExpiryDescending };

    // Customers whose space type is exactly this category name.
    static CustomerFilter inCategory(const QString& name);

    // One field compared with the text as typed. For Number the text must spell a number in
    // decimal digits: an exact match on a text that no 64-bit number spells matches nothing.
    CustomerFilter& whereField(Field field, Match match, const QString& text);
    CustomerFilter& expiringOnOrAfter(const QDate& day);
    CustomerFilter& expiringOnOrBefore(const QDate& day);
    CustomerFilter& orderedBy(Order order);

    bool isEmpty() const;
    Order order() const { return m_order; }

    // " WHERE ..." (empty when there is no condition), appending the values to bind.
    QString whereClause(Dialect dialect, QList<Value>& binds) const;
    // " ORDER BY ..." or empty.
    QString orderClause() const;

    bool operator==(const CustomerFilter& other) const = default;

private:
    struct FieldCondition {
        Field field;
        Match match;
        QString text;
        bool operator==(const FieldCondition& other) const = default;
    };

    QString fieldCondition(Dialect dialect, QList<Value>& binds) const;

    std::optional<QString> m_category;
    std::optional<FieldCondition> m_field;
    std::optional<QDate> m_expiryFrom;
    std::optional<QDate> m_expiryTo;
    Order m_order = Order::None;
};

Q_DECLARE_METATYPE(CustomerFilter)
