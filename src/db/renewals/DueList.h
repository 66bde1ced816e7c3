#pragma once

#include "db/CustomerFilter.h"
#include "db/Customers.h"

#include <QDate>
#include <QList>

#include <optional>

class Database;

// The customers whose expiry falls in a span of days, soonest first: whom to call about a
// renewal, and what renewing them would bring in. Expiries the program cannot read are never
// due: they are no date at all.
class DueList {
public:
    // The spans the list offers, counted from today.
    enum class Span { Expired, Within7Days, Within30Days, Within90Days };

    struct Days {
        QDate first;
        QDate last;
    };
    static Days daysOf(Span span, const QDate& today);
    // The statement's condition for those days, soonest first: what the list reads. It finds
    // the customers by the stored expiry, as the engine compares it; read() keeps those whose
    // expiry the program reads as one of the days.
    static CustomerFilter filterFor(const Days& days);

    // The customers expiring from `first` to `last`, both included, by expiry and then number;
    // nullopt when the database could not be read.
    static std::optional<QList<CustomerRecord>> read(Database& database, const Days& days);
    // How many customers have lapsed or lapse within `urgentDays`, by the same rule as read();
    // nullopt when unreadable.
    static std::optional<qint64> countUrgent(Database& database, const QDate& today,
                                             int urgentDays);

    struct PriceSum {
        double sum = 0;
        // Customers whose price is not a number (typed as 面议, say): left out of the sum.
        int unreadable = 0;
    };
    static PriceSum priceSum(const QList<CustomerRecord>& customers);
};
