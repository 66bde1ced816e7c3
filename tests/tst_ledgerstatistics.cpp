// The ledger's figures on every engine, without a window: income, cost and profit by month,
// year and space type from the entries as the ledger writes them, new sales apart from
// renewals, voided entries left out, exact sums of fen, and how many of the services that ran
// out in each of the past twelve months were renewed in time, late or not at all.
#include "TestDatabase.h"

#include "db/LedgerEntry.h"
#include "db/ledger/Ledger.h"
#include "db/statistics/LedgerStatistics.h"

#include <QtTest>

// Feeds small hand-written ledgers to LedgerStatistics::read and compares the figures as lines of
// text. The tables give entries as strings split at '|'; write turns them into LedgerEntry values,
// appends them through Ledger and voids the marked ones. read then works out the figures as of the
// fixed day kToday, and describe or describeRenewals puts them into words for the comparison. init
// opens a new database ahead of a case and cleanup drops it, so the totals come from that case's
// entries alone. Sums too large for a double and a read from a closed database are checked
// directly, without tables.
class TestLedgerStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void income_data();
    void income();
    void renewalRate_data();
    void renewalRate();
    void sumsAreExactBeyondDoubles();
    void failedReadGivesNothing();

private:
    // Writes the entries of the table's rows through the ledger; false when one was refused.
    bool write(const QStringList& entries);

    // Replaced by init rather than emptied, so entries and voids of one table row cannot leak into
    // the totals of the next.
    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// A fixed day keeps the expected figures independent of the clock. In mid-January the twelve
// months reach back over the turn of the year, and the current month has days both behind and
// ahead of today.
const QDate kToday(2026, 1, 15);

// "新购2 100.00 续费1 50.00 其他 -5.50 收入 144.50 成本 60.00 利润 84.50"
QString lineText(const LedgerLine& line)
{
    // The sign is written separately and both parts are made positive: -550 gives "-", 5 and 50,
    // so "-5.50". Padding to two digits keeps 5 fen from reading as ".5". It does not go through
    // textOfCents, so these cases do not depend on that function.
    const auto yuan = [](qint64 cents) {
        return QStringLiteral("%1%2.%3")
            .arg(cents < 0 ? "-" : "")
            .arg(qAbs(cents / 100))
            .arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'));
    };
    // Each arg call fills the lowest numbered place still open, so the calls have to follow the
    // order of %1 to %8.
    return QStringLiteral("新购%1 %2 续费%3 %4 其他 %5 收入 %6 成本 %7 利润 %8")
        .arg(line.purchases)
        .arg(yuan(line.purchaseCents))
        .arg(line.renewals)
        .arg(yuan(line.renewalCents), yuan(line.otherCents()), yuan(line.incomeCents),
             yuan(line.costCents), yuan(line.profitCents()));
}

// The figures one per line, so that a failing case shows what differs.
QStringList describe(const LedgerStatistics& s)
{
    // The lines are compared as a list, so the order of months, years and space types inside the
    // statistics is checked along with their figures.
    QStringList lines{QStringLiteral("合计 ") + lineText(s.total)};
    for (const LedgerStatistics::Month& month : s.byMonth)
        lines << QStringLiteral("月 %1-%2 %3")
                     .arg(month.month.year())
                     .arg(month.month.month())
                     .arg(lineText(month.line));
    for (const LedgerStatistics::Year& year : s.byYear)
        lines << QStringLiteral("年 %1 %2").arg(year.year).arg(lineText(year.line));
    for (const LedgerStatistics::SpaceType& type : s.bySpaceType)
        lines << QStringLiteral("类型 %1 %2").arg(type.name, lineText(type.line));
    // The line is left out when both counts are 0, so an expected list without it still states
    // that nothing was voided or taken from the customer list.
    if (s.voidedEntries > 0 || s.fromCustomerList > 0)
        lines << QStringLiteral("作废 %1 补记 %2").arg(s.voidedEntries).arg(s.fromCustomerList);
    return lines;
}

QStringList describeRenewals(const LedgerStatistics& s)
{
    QStringList lines;
    for (const RenewalMonth& month : s.renewalMonths) {
        // Months in which no service ran out are dropped to keep the tables short. renewalRate
        // therefore checks the count of twelve on the statistics themselves.
        if (month.expired == 0)
            continue;
        // A month may have no rate at all. It is then shown as a dash, which keeps it apart from a
        // real 0.0%, where services ran out and none was renewed.
        const std::optional<double> rate = month.ratePercent();
        lines << QStringLiteral("%1-%2 到期%3 按时%4 逾期%5 流失%6 未到期%7 %8")
                     .arg(month.month.year())
                     .arg(month.month.month())
                     .arg(month.expired)
                     .arg(month.renewedInTime)
                     .arg(month.renewedLate)
                     .arg(month.lapsed)
                     .arg(month.pending())
                     .arg(rate ? QString::number(*rate, 'f', 1) + "%" : QString("—"));
    }
    return lines;
}

LedgerEntry::Kind kindOf(const QString& name)
{
    static const QHash<QString, LedgerEntry::Kind> kinds = {
        {"新购", LedgerEntry::Kind::Purchase},
        {"续费", LedgerEntry::Kind::Renewal},
        {"收款", LedgerEntry::Kind::Payment},
        {"退款", LedgerEntry::Kind::Refund},
        {"调整", LedgerEntry::Kind::Adjustment}};
    // A name missing from the table gives the enum's zero value without any error, so the kinds in
    // the test rows must be spelled exactly as above.
    return kinds.value(name);
}

} // namespace

void TestLedgerStatistics::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestLedgerStatistics::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // Leaving here means no fixture was built, and cleanup's reset of a null pointer does nothing.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
}

void TestLedgerStatistics::cleanup() { m_fixture.reset(); }

// Stops at the first entry that is refused, and those before it stay stored. The callers wrap it
// in QVERIFY so that figures are not compared over half a table.
bool TestLedgerStatistics::write(const QStringList& entries)
{
    // "customer|kind|received|amount fen|cost fen|period from|period to|space type[|作废][|补记]"
    Ledger ledger(m_fixture->database());
    for (const QString& text : entries) {
        // Empty parts are kept, so "|||" still holds the places of a missing period and the space
        // type stays at f[7]. A row therefore needs at least eight fields, even when the last is
        // empty.
        const QStringList f = text.split(u'|');
        LedgerEntry entry;
        entry.customerNumber = f[0].toLongLong();
        entry.kind = kindOf(f[1]);
        entry.receivedOn = QDate::fromString(f[2], Qt::ISODate);
        entry.amountCents = f[3].toLongLong();
        entry.costCents = f[4].toLongLong();
        // Empty text parses to a null date, which is how a row without a period is written.
        entry.periodFrom = QDate::fromString(f[5], Qt::ISODate);
        entry.periodTo = QDate::fromString(f[6], Qt::ISODate);
        // "(none)": no space type at all, beside the empty one.
        entry.spaceType = f[7] == "(none)" ? QString() : f[7].isEmpty() ? QStringLiteral("") : f[7];
        entry.hostName = QStringLiteral("c") + f[0];
        // contains on the list matches whole fields, so the two marks may follow the space type in
        // either order, and a longer text that merely includes one does not count.
        entry.fromCustomerList = f.contains("补记");
        const std::optional<qint64> number = ledger.append(entry);
        if (!number)
            return false;
        // Voiding needs the number that append returned, so a voided row is first stored as a
        // normal entry and then changed.
        if (f.contains("作废")
            && ledger.voidEntry(*number, QStringLiteral("记错了")) != Ledger::VoidOutcome::Voided)
            return false;
    }
    return true;
}

void TestLedgerStatistics::income_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("spaceType"); // empty: every entry
    QTest::addColumn<QStringList>("expected");

    // Other is the payment 20.00 less the refund 10.00 less the adjustment 5.50, so 4.50, and
    // income is 100.00 + 50.00 + 4.50 = 154.50. Cost is 60.00 + 30.00 - 5.00 - 1.00 = 84.00, as
    // the refund gives its cost back too. The voided 999.00 shows up solely in the count of voided
    // entries.
    QTest::newRow("each kind adds or takes away, voided ones nothing")
        << QStringList{"1|新购|2026-01-03|10000|6000|2026-01-03|2027-01-03|虚拟主机",
                       "2|续费|2026-01-04|5000|3000|2025-12-31|2026-12-31|虚拟主机",
                       "2|收款|2026-01-05|2000|0|||虚拟主机",
                       "1|退款|2026-01-06|1000|500|||虚拟主机",
                       "2|调整|2026-01-07|-550|-100|||虚拟主机",
                       "1|续费|2026-01-08|99900|0|2027-01-03|2028-01-03|虚拟主机|作废"}
        << QString()
        << QStringList{"合计 新购1 100.00 续费1 50.00 其他 4.50 收入 154.50 成本 84.00 利润 70.50",
                       "月 2026-1 新购1 100.00 续费1 50.00 其他 4.50 收入 154.50 成本 84.00 "
                       "利润 70.50",
                       "年 2026 新购1 100.00 续费1 50.00 其他 4.50 收入 154.50 成本 84.00 "
                       "利润 70.50",
                       "类型 虚拟主机 新购1 100.00 续费1 50.00 其他 4.50 收入 154.50 成本 84.00 "
                       "利润 70.50",
                       "作废 1 补记 0"};
    // Months without entries between the listed ones are not filled in; just today's month and
    // year appear with zeros. The two entries from the customer list count in full: 2025 has 20.00
    // and 40.00 of purchases plus a renewal of 30.00, so 90.00.
    QTest::newRow("newest first, today's month and year on top even when empty")
        << QStringList{"1|新购|2015-03-31|1000|0|2015-03-31|2016-03-31|虚拟主机|补记",
                       "2|新购|2025-12-01|2000|0|2025-12-01|2026-12-01|虚拟主机",
                       "1|续费|2025-12-31|3000|0|2025-12-31|2026-12-31|虚拟主机",
                       "3|新购|2025-02-28|4000|1000|2025-02-28|2026-02-28|虚拟主机|补记"}
        << QString()
        << QStringList{"合计 新购3 70.00 续费1 30.00 其他 0.00 收入 100.00 成本 10.00 利润 90.00",
                       "月 2026-1 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "月 2025-12 新购1 20.00 续费1 30.00 其他 0.00 收入 50.00 成本 0.00 "
                       "利润 50.00",
                       "月 2025-2 新购1 40.00 续费0 0.00 其他 0.00 收入 40.00 成本 10.00 "
                       "利润 30.00",
                       "月 2015-3 新购1 10.00 续费0 0.00 其他 0.00 收入 10.00 成本 0.00 "
                       "利润 10.00",
                       "年 2026 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "年 2025 新购2 60.00 续费1 30.00 其他 0.00 收入 90.00 成本 10.00 "
                       "利润 80.00",
                       "年 2015 新购1 10.00 续费0 0.00 其他 0.00 收入 10.00 成本 0.00 "
                       "利润 10.00",
                       "类型 虚拟主机 新购3 70.00 续费1 30.00 其他 0.00 收入 100.00 成本 10.00 "
                       "利润 90.00",
                       "作废 0 补记 2"};
    // Today's month keeps its line of zeros below the later one, while the year needs no second
    // line because both months fall in 2026.
    QTest::newRow("money dated after today stays above today's month")
        << QStringList{"1|收款|2026-02-01|100|0|||虚拟主机"} << QString()
        << QStringList{"合计 新购0 0.00 续费0 0.00 其他 1.00 收入 1.00 成本 0.00 利润 1.00",
                       "月 2026-2 新购0 0.00 续费0 0.00 其他 1.00 收入 1.00 成本 0.00 利润 1.00",
                       "月 2026-1 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "年 2026 新购0 0.00 续费0 0.00 其他 1.00 收入 1.00 成本 0.00 利润 1.00",
                       "类型 虚拟主机 新购0 0.00 续费0 0.00 其他 1.00 收入 1.00 成本 0.00 "
                       "利润 1.00"};
    // Customers 3 and 5, one with an empty space type and one with none, share a line: two
    // purchases, 30.00 and 0.00. The double blank after 类型 is that empty name. Counting the voided
    // 70.00 would have made 独立主机 120.00 instead of 50.00.
    QTest::newRow("space types by income, as written with the entry, none and empty alike")
        << QStringList{"1|新购|2026-01-03|1000|0|||虚拟主机", "2|新购|2026-01-03|5000|0|||独立主机",
                       "3|新购|2026-01-03|3000|0|||", "5|新购|2026-01-03|0|0|||(none)",
                       "4|新购|2026-01-03|7000|0|||独立主机|作废"}
        << QString()
        << QStringList{"合计 新购4 90.00 续费0 0.00 其他 0.00 收入 90.00 成本 0.00 利润 90.00",
                       "月 2026-1 新购4 90.00 续费0 0.00 其他 0.00 收入 90.00 成本 0.00 "
                       "利润 90.00",
                       "年 2026 新购4 90.00 续费0 0.00 其他 0.00 收入 90.00 成本 0.00 利润 90.00",
                       "类型 独立主机 新购1 50.00 续费0 0.00 其他 0.00 收入 50.00 成本 0.00 "
                       "利润 50.00",
                       "类型  新购2 30.00 续费0 0.00 其他 0.00 收入 30.00 成本 0.00 利润 30.00",
                       "类型 虚拟主机 新购1 10.00 续费0 0.00 其他 0.00 收入 10.00 成本 0.00 "
                       "利润 10.00",
                       "作废 1 补记 0"};
    // January 2026 stays at zero although the other space type earned 10.00 in it, so the filter
    // reaches months and years as well as the total. The voided entry of the chosen type is still
    // counted.
    QTest::newRow("one space type")
        << QStringList{"1|新购|2026-01-03|1000|0|||虚拟主机", "2|新购|2025-01-03|5000|0|||独立主机",
                       "4|新购|2026-01-03|7000|0|||独立主机|作废"}
        << QString("独立主机")
        << QStringList{"合计 新购1 50.00 续费0 0.00 其他 0.00 收入 50.00 成本 0.00 利润 50.00",
                       "月 2026-1 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "月 2025-1 新购1 50.00 续费0 0.00 其他 0.00 收入 50.00 成本 0.00 "
                       "利润 50.00",
                       "年 2026 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "年 2025 新购1 50.00 续费0 0.00 其他 0.00 收入 50.00 成本 0.00 利润 50.00",
                       "类型 独立主机 新购1 50.00 续费0 0.00 其他 0.00 收入 50.00 成本 0.00 "
                       "利润 50.00",
                       "作废 1 补记 0"};
    // An empty ledger is a valid result: zeros for the total and for today's month and year, and
    // no line for any space type.
    QTest::newRow("no entries")
        << QStringList() << QString()
        << QStringList{"合计 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "月 2026-1 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00",
                       "年 2026 新购0 0.00 续费0 0.00 其他 0.00 收入 0.00 成本 0.00 利润 0.00"};
}

void TestLedgerStatistics::income()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, spaceType);
    QFETCH(QStringList, expected);
    QVERIFY(write(entries));
    // An empty text in the table means no filter, so these rows cannot ask for the entries with an
    // empty space type alone.
    const std::optional<LedgerStatistics> statistics = LedgerStatistics::read(
        m_fixture->database(),
        spaceType.isEmpty() ? std::nullopt : std::optional<QString>(spaceType), kToday);
    QVERIFY(statistics);
    QCOMPARE(describe(*statistics), expected);
    // thisMonth has to follow today and not the top of the list: with money dated February 2026,
    // byMonth starts with February while this still gives January. A month is named by its first
    // day.
    QCOMPARE(statistics->thisMonth().month, QDate(2026, 1, 1));
    QCOMPARE(statistics->thisYear().year, 2026);
}

// A renewal belongs to the service whose last day is its own first day. It is in time up to the
// end of that month: customer 3 ran out on 5 November and paid on the 30th, in time; customer 2
// ran out on the 20th and paid on 1 December, late. The rate counts both, hence 100.0% for
// November. In January the 10th has passed and counts as lapsed, while the 20th and today, the
// 15th, are still pending.
void TestLedgerStatistics::renewalRate_data()
{
    // Fields are laid out as write reads them. The amounts are all 100 because the renewal figures
    // depend on kinds, customers and dates, not on money.
    QTest::addColumn<QStringList>("entries");
    // A month missing from this list is a check too: had the payment's period counted as a
    // service, June 2025 would appear, because describeRenewals skips only months in which nothing
    // ran out.
    QTest::addColumn<QStringList>("expected");

    // Today is 15 January 2026: the months from February 2025 to January 2026 count.
    QTest::newRow("in time, late, lapsed and still to come")
        << QStringList{// renewed early, before the day it ran out
                       "1|新购|2025-01-01|100|0|2025-01-01|2025-12-10|虚拟主机",
                       "1|续费|2025-12-05|100|0|2025-12-10|2026-12-10|虚拟主机",
                       // renewed in the month after
                       "2|新购|2024-11-20|100|0|2024-11-20|2025-11-20|虚拟主机",
                       "2|续费|2025-12-01|100|0|2025-11-20|2026-11-20|虚拟主机",
                       // renewed the last day of the month it ran out in
                       "3|新购|2024-11-05|100|0|2024-11-05|2025-11-05|虚拟主机",
                       "3|续费|2025-11-30|100|0|2025-11-05|2026-11-05|虚拟主机",
                       // never renewed
                       "4|新购|2024-10-05|100|0|2024-10-05|2025-10-05|虚拟主机",
                       // its renewal was voided
                       "5|新购|2024-10-01|100|0|2024-10-01|2025-10-01|虚拟主机",
                       "5|续费|2025-10-01|100|0|2025-10-01|2026-10-01|虚拟主机|作废",
                       // this month: one day passed, one to come, one ends today
                       "6|新购|2025-01-10|100|0|2025-01-10|2026-01-10|虚拟主机",
                       "7|新购|2025-01-20|100|0|2025-01-20|2026-01-20|虚拟主机",
                       "8|新购|2025-01-15|100|0|2025-01-15|2026-01-15|虚拟主机",
                       // renewed from another day: no renewal of this service
                       "9|新购|2024-03-01|100|0|2024-03-01|2025-03-01|虚拟主机",
                       "9|续费|2025-03-01|100|0|2025-03-02|2026-03-02|虚拟主机",
                       // outside the twelve months
                       "10|新购|2024-01-31|100|0|2024-01-31|2025-01-31|虚拟主机",
                       // a payment's period is no service that runs out
                       "11|收款|2025-05-01|100|0|2025-05-01|2025-06-01|虚拟主机"}
        << QStringList{"2026-1 到期3 按时0 逾期0 流失1 未到期2 0.0%",
                       "2025-12 到期1 按时1 逾期0 流失0 未到期0 100.0%",
                       "2025-11 到期2 按时1 逾期1 流失0 未到期0 100.0%",
                       "2025-10 到期2 按时0 逾期0 流失2 未到期0 0.0%",
                       "2025-3 到期1 按时0 逾期0 流失1 未到期0 0.0%"};
    // The service that ended in June 2024 lies outside the twelve months, but its renewal ends on
    // 1 June 2025, inside them. That one is renewed in July and again in August, which makes one
    // late renewal. Customer 2's purchase is entered twice with the same end and counts as one
    // lapsed service, so 1 of 2 gives 50.0%.
    QTest::newRow("a renewal entry ends a service too, and one renewed twice counts once")
        << QStringList{"1|新购|2023-06-01|100|0|2023-06-01|2024-06-01|虚拟主机",
                       "1|续费|2024-05-01|100|0|2024-06-01|2025-06-01|虚拟主机",
                       "1|续费|2025-07-01|100|0|2025-06-01|2026-06-01|虚拟主机",
                       "1|续费|2025-08-01|100|0|2025-06-01|2026-06-01|虚拟主机",
                       "2|新购|2024-06-01|100|0|2024-06-01|2025-06-30|虚拟主机",
                       "2|新购|2024-06-01|100|0|2024-06-01|2025-06-30|虚拟主机"}
        << QStringList{"2025-6 到期2 按时0 逾期1 流失1 未到期0 50.0%"};
}

void TestLedgerStatistics::renewalRate()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    QVERIFY(write(entries));
    const std::optional<LedgerStatistics> statistics =
        LedgerStatistics::read(m_fixture->database(), std::nullopt, kToday);
    QVERIFY(statistics);
    // All twelve months are present even when nothing ran out in them, newest first, from today's
    // month back to the one eleven months earlier.
    QCOMPARE(statistics->renewalMonths.size(), 12);
    QCOMPARE(statistics->renewalMonths.first().month, QDate(2026, 1, 1));
    QCOMPARE(statistics->renewalMonths.last().month, QDate(2025, 2, 1));
    QCOMPARE(describeRenewals(*statistics), expected);
}

void TestLedgerStatistics::sumsAreExactBeyondDoubles()
{
    // 2^53 + 1 fen: a sum carried in a double anywhere on its way reads 2^53.
    QVERIFY(write({"1|新购|2026-01-03|4503599627370496|0|||虚拟主机",
                   "2|新购|2026-01-04|4503599627370497|1|||虚拟主机"}));
    const std::optional<LedgerStatistics> statistics =
        LedgerStatistics::read(m_fixture->database(), std::nullopt, kToday);
    QVERIFY(statistics);
    // The amounts are 2^52 and 2^52 + 1, each exact in a double, so it is the adding that would
    // lose the last fen.
    QCOMPARE(statistics->thisMonth().line.incomeCents, Q_INT64_C(9007199254740993));
    // The cost of 1 fen brings the profit to exactly 2^53. An income already rounded down to 2^53
    // would give 9007199254740991 here.
    QCOMPARE(statistics->thisYear().line.profitCents(), Q_INT64_C(9007199254740992));
    QCOMPARE(statistics->total.purchaseCents, Q_INT64_C(9007199254740993));
}

void TestLedgerStatistics::failedReadGivesNothing()
{
    m_fixture->database().close();
    // A failed read gives an empty optional instead of zeros, so a caller can tell it from the
    // empty ledger in income_data, which does give figures.
    QVERIFY(!LedgerStatistics::read(m_fixture->database(), std::nullopt, kToday));
}

// Without widgets a QCoreApplication is enough, so the test needs no display to run.
QTEST_GUILESS_MAIN(TestLedgerStatistics)
#include "tst_ledgerstatistics.moc"
