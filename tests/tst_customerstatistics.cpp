// The statistics' figures on every engine, without a window: sums read with the program's
// number reader, the tables by space type, year and month of purchase, the renewals of the
// coming twelve months, and the customers whose amounts or dates cannot be read.
#include "TestDatabase.h"
#include "WrittenExpiry.h"

#include "common/TextHelpers.h"
#include "db/statistics/CustomerStatistics.h"

#include <QtTest>

// Stores customers in the khxx table, has CustomerStatistics::read() work out the figures for a
// fixed day, and compares the result as lines of text. init() opens a new TestDatabase in
// m_fixture for a test, the database tests reach the database through it, and cleanup() restores
// the column and then drops the fixture. describe() turns the result into text, so an expected
// list also shows what must be absent, such as an extra month. sumsDoNotDrift() leaves the
// database alone and tries MoneySum by itself.
class TestCustomerStatistics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void unreadableExpiryIsNoRenewal_data();
    void unreadableExpiryIsNoRenewal();
    void failedReadGivesNothing();
    void sumsDoNotDrift();

private:
    // Stays empty when init() skips an engine, because the skip comes before make_unique;
    // cleanup() therefore tests it first.
    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// Fixed, so that the expected figures do not depend on the day of the run. It lies in mid-month: a
// renewal on 14 January is past, one on 31 January still counts.
const QDate kToday(2026, 1, 15);

// "3: 30.5 / 20 / 10.5": customers, then the sums of price, cost and profit.
QString lineText(const StatisticsLine& line)
{
    return QStringLiteral("%1: %2 / %3 / %4")
        .arg(line.customers)
        .arg(formatNumberText(line.price.value()), formatNumberText(line.cost.value()),
             formatNumberText(line.profit.value()));
}

// The flags are bits of one number. Names come out in the order of the list below, so Cost and
// Profit together give "成本,利润"; no bits give an empty text.
QString fieldNames(int fields)
{
    QStringList names;
    const QList<QPair<int, QString>> all = {{UnreadableCustomer::Price, "价格"},
                                            {UnreadableCustomer::Cost, "成本"},
                                            {UnreadableCustomer::Profit, "利润"},
                                            {UnreadableCustomer::PurchaseDate, "购买"},
                                            {UnreadableCustomer::ExpiryDate, "到期"}};
    for (const auto& [flag, name] : all) {
        if (fields & flag)
            names << name;
    }
    return names.join(u',');
}

// The figures one per line, so that a failing case shows what differs.
QStringList describe(const CustomerStatistics& s)
{
    QStringList lines{QStringLiteral("合计 ") + lineText(s.total)};
    for (const CustomerStatistics::SpaceType& type : s.bySpaceType)
        lines << QStringLiteral("类型 %1 %2").arg(type.name, lineText(type.line));
    for (const CustomerStatistics::Year& year : s.byYear)
        lines << QStringLiteral("年 %1 %2").arg(year.year).arg(lineText(year.line));
    for (const CustomerStatistics::Month& month : s.byMonth)
        lines << QStringLiteral("月 %1-%2 %3")
                     .arg(month.year)
                     .arg(month.month)
                     .arg(lineText(month.line));
    for (const CustomerStatistics::DueMonth& due : s.dueMonths) {
        // Months without renewals print nothing; figures() checks separately that there are
        // twelve.
        if (due.customers > 0)
            lines << QStringLiteral("到期 %1-%2 %3: %4")
                         .arg(due.month.year())
                         .arg(due.month.month())
                         .arg(due.customers)
                         .arg(formatNumberText(due.price.value()));
    }
    if (!s.unreadable.isEmpty())
        lines << QStringLiteral("无法识别 价格%1 成本%2 利润%3 购买%4 到期%5")
                     .arg(s.unreadablePrices)
                     .arg(s.unreadableCosts)
                     .arg(s.unreadableProfits)
                     .arg(s.unreadablePurchaseDates)
                     .arg(s.unreadableExpiryDates);
    for (const UnreadableCustomer& customer : s.unreadable)
        lines << QStringLiteral("客户 %1 %2").arg(customer.hostName, fieldNames(customer.fields));
    return lines;
}

// A stored date: empty is NULL, a real date is bound as the program binds days, anything
// else is stored as the text itself (only a file holds such a text in a date column).
Value storedDate(const QString& text)
{
    if (text.isEmpty())
        return Value();
    // An invalid QDate is the sign of a text that is no ISO day: "2013-04-07" is bound as a day,
    // "2026-02-30" would be stored as text.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? Value::day(day) : Value::text(text);
}

} // namespace

// These rows are global, so each test function runs, with each of its own rows, once per engine.
void TestCustomerStatistics::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestCustomerStatistics::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    // When this fails the test function is not run, so the tests use m_fixture without checking
    // it.
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
}

void TestCustomerStatistics::cleanup()
{
    // Has to come before the reset, which destroys the fixture that gives access to the database.
    // It also runs after tests that never called makeRoomFor() and after the one that closes the
    // database, and must report success there too.
    if (m_fixture)
        QVERIFY(writtenExpiry::restoreColumn(m_fixture->database()));
    m_fixture.reset();
}

void TestCustomerStatistics::figures_data()
{
    // Each customer "space type|purchase|expiry|price|cost|profit", named c1, c2, ... in order.
    QTest::addColumn<QStringList>("customers");
    QTest::addColumn<QString>("category"); // empty: all customers
    QTest::addColumn<QStringList>("expected");

    // April 2013 has two customers: 12.50 + 100 = 112.5 in price and 10 + 80 = 90 in cost. A
    // negative profit is added as it stands: 2.5 + 20 - 0.1 = 22.4.
    QTest::newRow("sums by space type, year and month")
        << QStringList{"虚拟主机|2013-04-07|2030-01-01|12.50|10|2.5",
                       "独立主机|2013-04-20|2030-01-01|100|80|20",
                       "虚拟主机|2014-01-02|2030-01-01|0.1|0.2|-0.1"}
        << QString()
        << QStringList{"合计 3: 112.6 / 90.2 / 22.4",    "类型 虚拟主机 2: 12.6 / 10.2 / 2.4",
                       "类型 独立主机 1: 100 / 80 / 20", "年 2013 2: 112.5 / 90 / 22.5",
                       "年 2014 1: 0.1 / 0.2 / -0.1",    "月 2013-4 2: 112.5 / 90 / 22.5",
                       "月 2014-1 1: 0.1 / 0.2 / -0.1"};
    // The first customer reads as 12.5, 8 and 4.5. The second is counted, and its empty amounts
    // add nothing without being unreadable, so no 无法识别 line is expected.
    QTest::newRow("full-width digits, trailing words, blanks and empty amounts")
        << QStringList{"虚拟主机|2013-04-07|2030-01-01|１２．５|　８|4.5元",
                       "虚拟主机|2013-04-07|2030-01-01|||"}
        << QString()
        << QStringList{"合计 2: 12.5 / 8 / 4.5", "类型 虚拟主机 2: 12.5 / 8 / 4.5",
                       "年 2013 2: 12.5 / 8 / 4.5", "月 2013-4 2: 12.5 / 8 / 4.5"};
    // Each amount is judged by itself: c1 loses its price, but its cost of 10 and profit of 2
    // still count. Price is 20 + 30 = 50 and profit 2 + 5 = 7. The profit comes from its own
    // column, since 50 - 10 would be 40. 1e999 is beyond the range of a double.
    QTest::newRow("amounts that are not numbers are counted, listed and add nothing")
        << QStringList{"虚拟主机|2013-04-07|2030-01-01|面议|10|2",
                       "虚拟主机|2013-04-07|2030-01-01|20|-|.",
                       "虚拟主机|2013-04-07|2030-01-01|30|1e999|5"}
        << QString()
        << QStringList{"合计 3: 50 / 10 / 7",
                       "类型 虚拟主机 3: 50 / 10 / 7",
                       "年 2013 3: 50 / 10 / 7",
                       "月 2013-4 3: 50 / 10 / 7",
                       "无法识别 价格1 成本2 利润1 购买0 到期0",
                       "客户 c1 价格",
                       "客户 c2 成本,利润",
                       "客户 c3 成本"};
    // A missing date, unlike an empty amount, counts as unreadable. c1 has no purchase date but is
    // still due in February; c2 is in the year and month tables but due nowhere. Both stay in the
    // total, 10 + 20 = 30.
    QTest::newRow("unreadable dates stay out of the year, month and due tables")
        << QStringList{"虚拟主机||2026-02-01|10|5|5", "虚拟主机|2013-04-07||20|5|15"} << QString()
        << QStringList{"合计 2: 30 / 10 / 20",   "类型 虚拟主机 2: 30 / 10 / 20",
                       "年 2013 1: 20 / 5 / 15", "月 2013-4 1: 20 / 5 / 15",
                       "到期 2026-2 1: 10",      "无法识别 价格0 成本0 利润0 购买1 到期1",
                       "客户 c1 购买",           "客户 c2 到期"};
    // Today counts, yesterday does not: January holds 2 + 4 = 6. 31 December is the last day that
    // counts, and 1 January 2027 is outside. The prices are powers of two, so a wrong sum tells
    // which customers went into it.
    QTest::newRow("renewals from today to the end of the twelfth month")
        << QStringList{"虚拟主机|2013-04-07|2026-01-14|1|0|1",
                       "虚拟主机|2013-04-07|2026-01-15|2|0|2",
                       "虚拟主机|2013-04-07|2026-01-31|4|0|4",
                       "虚拟主机|2013-04-07|2026-12-31|8|0|8",
                       "虚拟主机|2013-04-07|2027-01-01|16|0|16"}
        << QString() << QStringList{"合计 5: 31 / 0 / 31",    "类型 虚拟主机 5: 31 / 0 / 31",
                                    "年 2013 5: 31 / 0 / 31", "月 2013-4 5: 31 / 0 / 31",
                                    "到期 2026-1 2: 6",       "到期 2026-12 1: 8"};
    // The filter also governs the unreadable list and the renewals: 面议 belongs to the other type
    // and is not reported, and March holds 100 from one customer.
    QTest::newRow("one space type")
        << QStringList{"虚拟主机|2013-04-07|2026-03-01|面议|10|2",
                       "独立主机|2015-06-07|2026-03-01|100|80|20",
                       "独立主机|2016-06-07|2026-04-01|50|30|20"}
        << QString("独立主机")
        << QStringList{"合计 2: 150 / 110 / 40",     "类型 独立主机 2: 150 / 110 / 40",
                       "年 2015 1: 100 / 80 / 20",   "年 2016 1: 50 / 30 / 20",
                       "月 2015-6 1: 100 / 80 / 20", "月 2016-6 1: 50 / 30 / 20",
                       "到期 2026-3 1: 100",         "到期 2026-4 1: 50"};
    // Finding nobody is a result, not a failure: read() still returns a value, with zeros and
    // twelve empty due months.
    QTest::newRow("no customers") << QStringList() << QString("独立主机")
                                  << QStringList{"合计 0: 0 / 0 / 0"};
}

void TestCustomerStatistics::figures()
{
    QFETCH(QStringList, customers);
    QFETCH(QString, category);
    QFETCH(QStringList, expected);

    Database& db = m_fixture->database();
    for (int i = 0; i < customers.size(); ++i) {
        // split() keeps empty parts, so a text ending in "|||" still gives six fields; the check
        // below protects the indexes up to f[5].
        const QStringList f = customers[i].split(u'|');
        QCOMPARE(f.size(), 6);
        QVERIFY(db.execute(
            {"insert into khxx (xm, fl, bz, gmrq, dd, cb, lr) "
             "values (?, ?, ?, ?, ?, ?, ?)",
             {Value::text(QStringLiteral("c%1").arg(i + 1)), Value::text(f[0]), storedDate(f[1]),
              storedDate(f[2]), Value::text(f[3]), Value::text(f[4]), Value::text(f[5])}}));
    }
    const CustomerFilter filter =
        category.isEmpty() ? CustomerFilter() : CustomerFilter::inCategory(category);
    const std::optional<CustomerStatistics> statistics =
        CustomerStatistics::read(db, filter, kToday);
    // Must precede the lines below, which dereference the optional.
    QVERIFY(statistics);
    QCOMPARE(statistics->dueMonths.size(), 12);
    // A due month is held as its first day, so the month of 15 January appears as 1 January.
    QCOMPARE(statistics->dueMonths.first().month, QDate(2026, 1, 1));
    QCOMPARE(statistics->dueMonths.last().month, QDate(2026, 12, 1));
    QCOMPARE(describe(*statistics), expected);
}

void TestCustomerStatistics::unreadableExpiryIsNoRenewal_data()
{
    // Each would fall, read any other way, in one of the coming twelve months.
    QTest::addColumn<QString>("stored");
    QTest::newRow("year 100 without its zeros") << "100-1-1";
    QTest::newRow("30 February") << "2026-02-30";
    QTest::newRow("month 13") << "2026-13-01";
    QTest::newRow("letters after the day") << "2026-03-10abc";
    // PostgreSQL's date type can itself hold days before Christ, years beyond 9999 and the two
    // infinities, so such values can come from a real date column.
    QTest::newRow("a day before Christ") << "2026-03-10 BC";
    QTest::newRow("year 10000") << "10000-03-10";
    QTest::newRow("infinity") << "infinity";
    QTest::newRow("minus infinity") << "-infinity";
}

void TestCustomerStatistics::unreadableExpiryIsNoRenewal()
{
    QFETCH(QString, stored);
    Database& db = m_fixture->database();
    // Comes before the insert of c2, which writes the text into gmrq; cleanup() calls the
    // counterpart, restoreColumn().
    QVERIFY(writtenExpiry::makeRoomFor(db, stored));
    const QString insert = "insert into khxx (xm, fl, bz, gmrq, dd, cb, lr) "
                           "values (?, '虚拟主机', ?, ?, ?, '5', '5')";
    // A readable neighbour: the March line must show its 10 alone, while the totals take in both
    // customers, 10 + 20 = 30.
    QVERIFY(db.execute({insert,
                        {Value::text("c1"), Value::day(QDate(2013, 4, 7)),
                         Value::day(QDate(2026, 3, 1)), Value::text("10")}}));
    QVERIFY(db.execute({insert,
                        {Value::text("c2"), Value::day(QDate(2013, 4, 7)), Value::text(stored),
                         Value::text("20")}}));
    const std::optional<CustomerStatistics> statistics =
        CustomerStatistics::read(db, CustomerFilter(), kToday);
    QVERIFY(statistics);
    QCOMPARE(
        describe(*statistics),
        (QStringList{"合计 2: 30 / 10 / 10", "类型 虚拟主机 2: 30 / 10 / 10",
                     "年 2013 2: 30 / 10 / 10", "月 2013-4 2: 30 / 10 / 10", "到期 2026-3 1: 10",
                     "无法识别 价格0 成本0 利润0 购买0 到期1", "客户 c2 到期"}));
}

void TestCustomerStatistics::failedReadGivesNothing()
{
    // A closed database makes the read fail. The empty optional keeps that apart from the zeros of
    // a table without customers.
    m_fixture->database().close();
    QVERIFY(!CustomerStatistics::read(m_fixture->database(), {}, kToday));
}

// 0.1 has no exact binary form, so a plain sum rounds at each step and the errors pile up over a
// million additions.
void TestCustomerStatistics::sumsDoNotDrift()
{
    // A plain double sum of these shows 100000.0000013.
    MoneySum sum;
    for (int i = 0; i < 1'000'000; ++i)
        sum.add(0.1);
    QCOMPARE(formatNumberText(sum.value()), QString("100000"));
}

// Creates a main() with a QCoreApplication, so no display is needed. The .moc include is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCustomerStatistics)
#include "tst_customerstatistics.moc"
