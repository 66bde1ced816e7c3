/*
 * Turns three grouped queries into the ledger's figures: income by month, income by space type,
 * and renewals by the month a service ran out. The years are summed from the months, while the
 * total comes from the space type rows. Months the engine returns no row for are filled in where
 * the tables promise them, and thisMonth() and thisYear() depend on that. If any of the queries
 * fails, read() gives up the whole result rather than return part of it.
 */
#include "db/statistics/LedgerStatistics.h"

#include "db/Database.h"

#include <QMap>

#include <algorithm>
#include <map>

void LedgerLine::add(const LedgerLine& other)
{
    purchases += other.purchases;
    purchaseCents += other.purchaseCents;
    renewals += other.renewals;
    renewalCents += other.renewalCents;
    incomeCents += other.incomeCents;
    costCents += other.costCents;
}

// Services still pending count on neither side: 6 renewed in time, 2 late and 2 lapsed give 100 *
// 8 / 10 = 80 percent, however many are undecided. The early return also avoids dividing by zero.
std::optional<double> RenewalMonth::ratePercent() const
{
    const qint64 decided = renewed() + lapsed;
    if (decided == 0)
        return std::nullopt;
    return 100.0 * double(renewed()) / double(decided);
}

// Call this only on figures that read() filled. The search result is dereferenced unchecked, which
// holds because readMonths() puts in a row for today's month even when it has no entries.
const LedgerStatistics::Month& LedgerStatistics::thisMonth() const
{
    const QDate month(today.year(), today.month(), 1);
    return *std::find_if(byMonth.cbegin(), byMonth.cend(),
                         [&](const Month& m) { return m.month == month; });
}

// Has the same precondition as thisMonth(): read() derives the years from the months, so the row
// for today's month brings its year along.
const LedgerStatistics::Year& LedgerStatistics::thisYear() const
{
    return *std::find_if(byYear.cbegin(), byYear.cend(),
                         [&](const Year& y) { return y.year == today.year(); });
}

// Adds the counts only; the month of this object stays as it was.
void RenewalMonth::add(const RenewalMonth& other)
{
    expired += other.expired;
    renewedInTime += other.renewedInTime;
    renewedLate += other.renewedLate;
    lapsed += other.lapsed;
}

namespace {

constexpr int ledgerRenewalMonths = 12;

// The sums of a line in a grouped row, in the order Statements gives them, at columns first,
// first + 1, ...
constexpr int ledgerLineSums = 6;

// The offsets must follow the column order of the grouped statements, since the fields are read by
// position.
LedgerLine ledgerLineAt(const Recordset& row, int first)
{
    LedgerLine line;
    line.purchases = row.field(first).toCount();
    line.purchaseCents = row.field(first + 1).toCount();
    line.renewals = row.field(first + 2).toCount();
    line.renewalCents = row.field(first + 3).toCount();
    line.incomeCents = row.field(first + 4).toCount();
    line.costCents = row.field(first + 5).toCount();
    return line;
}

// "2026-01" as the first day of its month; an invalid date for anything else.
QDate ledgerMonthOfText(const QString& text)
{
    // Only the first seven characters count, so a full date such as "2026-01-15" would also give
    // the first of January.
    return QDate::fromString(text.left(7) + QStringLiteral("-01"), Qt::ISODate);
}

QDate ledgerFirstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

} // namespace

// Relies on the rows arriving newest month first. With today in March 2026 and rows for May and
// February, May is appended, then an empty March, then February.
std::optional<QList<LedgerStatistics::Month>>
LedgerStatistics::readMonths(Database& database, const std::optional<QString>& spaceType,
                             const QDate& today)
{
    Recordset rows = database.query(database.statements().selectLedgerIncomeByMonth(spaceType));
    if (!rows.isOpen())
        return std::nullopt;
    const QDate thisMonth = ledgerFirstOfMonth(today);
    QList<Month> months;
    bool thisMonthSeen = false;
    for (; !rows.atEnd(); rows.next()) {
        const QDate month = ledgerMonthOfText(rows.field(1).toDisplayText());
        if (!month.isValid())
            continue;
        // Newest first: today's month goes in before the first older one, when it has no
        // entries of its own. Entries dated after today stay above it.
        if (!thisMonthSeen && month <= thisMonth) {
            // When the row is today's month itself, no empty one is added, as the row is appended
            // just below.
            if (month < thisMonth)
                months.append(Month{thisMonth, {}});
            thisMonthSeen = true;
        }
        months.append(Month{month, ledgerLineAt(rows, 2)});
    }
    rows.close();
    // Reached with no usable rows, or with only months after today's, so the empty month belongs
    // at the end.
    if (!thisMonthSeen)
        months.append(Month{thisMonth, {}});
    return months;
}

std::optional<LedgerStatistics> LedgerStatistics::read(Database& database,
                                                       const std::optional<QString>& spaceType,
                                                       const QDate& today)
{
    std::optional<QList<Month>> months = readMonths(database, spaceType, today);
    if (!months)
        return std::nullopt;
    LedgerStatistics statistics;
    statistics.today = today;
    statistics.byMonth = std::move(*months);
    // The years from the months: exact sums of exact sums, without a second pass over the
    // entries.
    for (const Month& month : std::as_const(statistics.byMonth)) {
        // Comparing with the last year alone is enough because the months are in descending order,
        // which keeps those of one year together.
        if (statistics.byYear.isEmpty() || statistics.byYear.last().year != month.month.year())
            statistics.byYear.append(Year{month.month.year(), {}});
        statistics.byYear.last().line.add(month.line);
    }

    Recordset types =
        database.query(database.statements().selectLedgerIncomeBySpaceType(spaceType));
    if (!types.isOpen())
        return std::nullopt;
    // Column 1 holds the name and columns 2 to 7 the six sums, so the counts read by themselves
    // start at column 8.
    const int voidedColumn = 2 + ledgerLineSums;
    // Entries without a space type may hold an empty text or none, which the engine groups
    // apart: they are one row here.
    QMap<QString, LedgerLine> spaceTypes;
    for (; !types.atEnd(); types.next()) {
        // These two counts are added before the skip below, so voided entries are counted even for
        // a space type that gets no row.
        statistics.voidedEntries += types.field(voidedColumn).toCount();
        statistics.fromCustomerList += types.field(voidedColumn + 1).toCount();
        // A space type whose every entry was voided has nothing to show.
        if (types.field(voidedColumn + 2).toCount() == 0)
            continue;
        const LedgerLine line = ledgerLineAt(types, 2);
        statistics.total.add(line);
        spaceTypes[types.field(1).toDisplayText()].add(line);
    }
    types.close();
    for (auto it = spaceTypes.cbegin(); it != spaceTypes.cend(); ++it)
        statistics.bySpaceType.append(SpaceType{it.key(), it.value()});
    // Needed because the map is ordered by name; the name now only decides between equal incomes.
    std::sort(statistics.bySpaceType.begin(), statistics.bySpaceType.end(),
              [](const SpaceType& a, const SpaceType& b) {
                  if (a.line.incomeCents != b.line.incomeCents)
                      return a.line.incomeCents > b.line.incomeCents;
                  return a.name < b.name;
              });

    const QDate first = ledgerFirstOfMonth(today);
    // For today 2026-03-15 the bounds are 2025-04-01 and 2026-04-01, twelve months apart, matching
    // the twelve rows built below.
    Recordset expiries = database.query(database.statements().selectLedgerRenewals(
        spaceType, first.addMonths(1 - ledgerRenewalMonths), first.addMonths(1), today));
    if (!expiries.isOpen())
        return std::nullopt;
    std::map<QDate, RenewalMonth> found;
    for (; !expiries.atEnd(); expiries.next()) {
        RenewalMonth month;
        month.month = ledgerMonthOfText(expiries.field(1).toDisplayText());
        month.expired = expiries.field(2).toCount();
        month.renewedInTime = expiries.field(3).toCount();
        month.renewedLate = expiries.field(4).toCount();
        month.lapsed = expiries.field(5).toCount();
        // A month that cannot be read is dropped, since it could match none of the rows looked up
        // below.
        if (month.month.isValid())
            found[month.month] = month;
    }
    expiries.close();
    // Walks the calendar rather than the rows found, so the list has twelve months, newest first,
    // with zeros where no service ran out.
    for (int back = 0; back < ledgerRenewalMonths; ++back) {
        const QDate month = first.addMonths(-back);
        const auto it = found.find(month);
        statistics.renewalMonths.append(it != found.end() ? it->second : RenewalMonth{month});
    }
    return statistics;
}
