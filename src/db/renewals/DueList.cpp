#include "db/renewals/DueList.h"

#include "db/Database.h"
#include "db/MoneySum.h"

#include <algorithm>

CustomerFilter DueList::filterFor(const Days& days)
{
    // The earliest date is what an unreadable expiry reads as: it is never in the span.
    const QDate firstReadable = Value::earliestDate().date().addDays(1);
    return CustomerFilter()
        .expiringOnOrAfter(std::max(days.first, firstReadable))
        .expiringOnOrBefore(days.last)
        .orderedBy(CustomerFilter::Order::ExpiryAscending);
}

DueList::Days DueList::daysOf(Span span, const QDate& today)
{
    switch (span) {
    case Span::Expired:
        return {Value::earliestDate().date(), today.addDays(-1)};
    case Span::Within7Days:
        return {today, today.addDays(7)};
    case Span::Within30Days:
        return {today, today.addDays(30)};
    case Span::Within90Days:
        return {today, today.addDays(90)};
    }
    return {today, today};
}

std::optional<QList<CustomerRecord>> DueList::read(Database& database, const Days& days)
{
    Recordset rows = database.query(database.statements().selectCustomers(filterFor(days)));
    if (!rows.isOpen())
        return std::nullopt;
    const Customers::Columns columns(rows);
    QList<CustomerRecord> customers;
    for (; !rows.atEnd(); rows.next())
        customers.append(Customers::record(rows, columns));
    return customers;
}

std::optional<qint64> DueList::countUrgent(Database& database, const QDate& today, int urgentDays)
{
    return database.count(database.statements().countCustomers(
        filterFor({Value::earliestDate().date(), today.addDays(urgentDays)})));
}

DueList::PriceSum DueList::priceSum(const QList<CustomerRecord>& customers)
{
    PriceSum result;
    MoneySum sum;
    for (const CustomerRecord& customer : customers) {
        if (const std::optional<double> price = amountOfText(customer.price))
            sum.add(*price);
        else
            ++result.unreadable;
    }
    result.sum = sum.value();
    return result;
}
