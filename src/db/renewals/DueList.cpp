#include "db/renewals/DueList.h"

#include "db/Database.h"
#include "db/ExpiryStatus.h"
#include "db/MoneySum.h"

#include <algorithm>
#include <tuple>

namespace {

// Whether the program reads the expiry as one of these days. The statements find the
// customers by the stored text, which also lets through texts that only look like a day of
// the span ("2026-02-30", "100-1-1"); what the program cannot read is in no span.
bool holds(const DueList::Days& days, const QDate& expiry)
{
    return ExpiryStatus::isReadable(expiry) && expiry >= days.first && expiry <= days.last;
}

} // namespace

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
    for (; !rows.atEnd(); rows.next()) {
        CustomerRecord customer = Customers::record(rows, columns);
        if (holds(days, customer.expiry))
            customers.append(std::move(customer));
    }
    // The engine sorts the stored texts; a day written another way than the program writes
    // it ("2026-12-5") belongs where its day is.
    std::sort(customers.begin(), customers.end(),
              [](const CustomerRecord& a, const CustomerRecord& b) {
                  return std::tie(a.expiry, a.number) < std::tie(b.expiry, b.number);
              });
    return customers;
}

std::optional<qint64> DueList::countUrgent(Database& database, const QDate& today, int urgentDays)
{
    // Counted by the same rule as the list, each stored expiry read once: many customers
    // share a day, so this reads far fewer rows than there are customers due.
    const Days days{Value::earliestDate().date(), today.addDays(urgentDays)};
    Recordset expiries =
        database.query(database.statements().countCustomersByExpiry(filterFor(days)));
    if (!expiries.isOpen())
        return std::nullopt;
    qint64 due = 0;
    for (; !expiries.atEnd(); expiries.next()) {
        if (holds(days, expiries.day(1)))
            due += expiries.field(2).toCount();
    }
    return due;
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
