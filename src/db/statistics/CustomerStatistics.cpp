/*
 * Adds up the customers' figures in a single pass over one filtered query. Each row goes into the
 * total and into a hash by space type and, where its dates can be read, into ordered maps by
 * purchase year and month and a fixed list of coming due months. After the last row the groups are
 * copied from those containers into the lists of the result. An amount that cannot be read adds
 * zero and is reported apart, so its customer still counts in the groups.
 */
#include "db/statistics/CustomerStatistics.h"

#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/Database.h"
#include "db/ExpiryStatus.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The fields the statistics add up, beside each customer's number.
constexpr CustomerField countedFields[] = {CustomerField::HostName,     CustomerField::Category,
                                           CustomerField::PurchaseDate, CustomerField::Expiry,
                                           CustomerField::Price,        CustomerField::Cost,
                                           CustomerField::Profit};

constexpr int dueMonthCount = 12;

// Takes the stored UTF-8 when the cursor offers it and falls back to the field's display text
// otherwise.
QString textOf(const Recordset& row, int column)
{
    if (const std::optional<QByteArrayView> utf8 = row.storedUtf8(column))
        return exactTextFromUtf8(*utf8);
    return row.field(column).toDisplayText();
}

std::optional<double> amountOf(const Recordset& row, int column)
{
    return amountOfText(textOf(row, column));
}

// The group key stays in UTF-8 bytes, so stored text needs no decoding per row; read() decodes
// each distinct key once, after the loop.
QByteArray spaceTypeOf(const Recordset& row, int column)
{
    if (const std::optional<QByteArrayView> utf8 = row.storedUtf8(column))
        return utf8->toByteArray();
    return row.field(column).toDisplayText().toUtf8();
}

void addTo(StatisticsLine& line, double price, double cost, double profit)
{
    ++line.customers;
    line.price.add(price);
    line.cost.add(cost);
    line.profit.add(profit);
}

} // namespace

Statement CustomerStatistics::statement(const Statements& statements, const CustomerFilter& filter)
{
    return statements.selectCustomerColumns(countedFields, filter);
}

std::optional<CustomerStatistics>
CustomerStatistics::read(Database& database, const CustomerFilter& filter, const QDate& today)
{
    Recordset rows = database.query(statement(database.statements(), filter));
    if (!rows.isOpen())
        return std::nullopt;
    const Customers::Columns columns(rows);
    const int pricePosition = columns.of(CustomerField::Price);
    const int costPosition = columns.of(CustomerField::Cost);
    const int profitPosition = columns.of(CustomerField::Profit);

    CustomerStatistics statistics;
    QHash<QByteArray, StatisticsLine> spaceTypes;
    std::map<int, StatisticsLine> years;
    // One integer sorts by year, then month, and splits back exactly: March 2024 is 2024 * 12 + 2
    // = 24290, and 24290 / 12 = 2024, 24290 % 12 + 1 = 3.
    std::map<int, StatisticsLine> months; // year * 12 + month - 1
    // All twelve rows are made in advance, so a month without expiries shows zeros and the loop
    // can index the list by distance from this month.
    const QDate firstDueMonth(today.year(), today.month(), 1);
    for (int month = 0; month < dueMonthCount; ++month)
        statistics.dueMonths.append({firstDueMonth.addMonths(month), 0, {}});

    for (; !rows.atEnd(); rows.next()) {
        int unreadable = 0;
        const std::optional<double> price = amountOf(rows, pricePosition);
        const std::optional<double> cost = amountOf(rows, costPosition);
        const std::optional<double> profit = amountOf(rows, profitPosition);
        if (!price)
            unreadable |= UnreadableCustomer::Price;
        if (!cost)
            unreadable |= UnreadableCustomer::Cost;
        if (!profit)
            unreadable |= UnreadableCustomer::Profit;
        const double priceValue = price.value_or(0);
        const double costValue = cost.value_or(0);
        const double profitValue = profit.value_or(0);

        addTo(statistics.total, priceValue, costValue, profitValue);
        addTo(spaceTypes[spaceTypeOf(rows, columns.of(CustomerField::Category))], priceValue,
              costValue, profitValue);

        // The day as the grid shows it; year 100 when the program cannot read it.
        const QDate purchase = rows.day(columns.of(CustomerField::PurchaseDate));
        if (ExpiryStatus::isReadable(purchase)) {
            addTo(years[purchase.year()], priceValue, costValue, profitValue);
            addTo(months[purchase.year() * 12 + purchase.month() - 1], priceValue, costValue,
                  profitValue);
        } else {
            unreadable |= UnreadableCustomer::PurchaseDate;
        }

        const QDate expiry = rows.day(columns.of(CustomerField::Expiry));
        if (ExpiryStatus::isReadable(expiry)) {
            // Calendar months from today's, whatever the day: with today 2024-11-20, an expiry on
            // 2025-02-03 gives 12 + 2 - 11 = 3, the fourth row.
            const int month = (expiry.year() - firstDueMonth.year()) * 12 + expiry.month()
                              - firstDueMonth.month();
            // Both tests guard the index below: an expiry not before today cannot give a negative
            // month, and the second keeps it under twelve. A readable expiry outside that span is
            // left out without being flagged.
            if (expiry >= today && month < dueMonthCount) {
                DueMonth& due = statistics.dueMonths[month];
                ++due.customers;
                due.price.add(priceValue);
            }
        } else {
            unreadable |= UnreadableCustomer::ExpiryDate;
        }

        if (unreadable != 0) {
            // Each negation is true only for an empty optional, so it adds 1 or 0.
            statistics.unreadablePrices += !price;
            statistics.unreadableCosts += !cost;
            statistics.unreadableProfits += !profit;
            statistics.unreadablePurchaseDates +=
                (unreadable & UnreadableCustomer::PurchaseDate) != 0;
            statistics.unreadableExpiryDates += (unreadable & UnreadableCustomer::ExpiryDate) != 0;
            statistics.unreadable.append({rows.field(columns.number()).toCount(),
                                          textOf(rows, columns.of(CustomerField::HostName)),
                                          unreadable});
        }
    }
    rows.close();

    for (auto it = spaceTypes.cbegin(); it != spaceTypes.cend(); ++it)
        statistics.bySpaceType.append({exactTextFromUtf8(it.key()), it.value()});
    // The hash has no defined order; breaking ties by name gives the same list on every reading.
    std::sort(statistics.bySpaceType.begin(), statistics.bySpaceType.end(),
              [](const SpaceType& a, const SpaceType& b) {
                  if (a.line.customers != b.line.customers)
                      return a.line.customers > b.line.customers;
                  return a.name < b.name;
              });
    // No sort is needed here: std::map walks its keys in ascending order, which gives oldest
    // first.
    for (const auto& [year, line] : years)
        statistics.byYear.append({year, line});
    for (const auto& [month, line] : months)
        statistics.byMonth.append({month / 12, month % 12 + 1, line});
    return statistics;
}
