// What is due and renewing it, on every engine: the spans find exactly their customers, an
// unreadable expiry is never due, and a renewal extends from the old expiry, leaves alone what
// another seat changed or deleted, and is all or nothing.
#include "TestDatabase.h"
#include "WrittenExpiry.h"

#include "db/DataChanges.h"
#include "db/ExpiryStatus.h"
#include "db/ledger/Ledger.h"
#include "db/renewals/DueList.h"
#include "db/renewals/Renewal.h"
#include "os/RenewalSettings.h"

#include <QtTest>

// Runs the due list and the renewals against a real database, with test functions repeated for
// each engine row. init() opens a new fixture and cleanup() drops it, so a test sees only the
// customers it adds itself. A typical test adds customers through add(), picks them with
// DueList::read(), hands that list to Renewal::renew(), and then checks both the returned outcomes
// and what the database holds. The list is a snapshot, which lets a test change rows between
// reading and renewing as another seat would. Signals of db().changes() are spied on to see what
// is announced after a renewal.
class TestRenewals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void urgency_data();
    void urgency();
    void spansFindTheirCustomersSoonestFirst_data();
    void spansFindTheirCustomersSoonestFirst();
    void unreadableExpiryIsNeverDue_data();
    void unreadableExpiryIsNeverDue();
    void priceSumLeavesOutWhatIsNoNumber();
    void renewalExtendsFromTheOldExpiry_data();
    void renewalExtendsFromTheOldExpiry();
    void renewalLeavesAloneWhatChangedElsewhere();
    void renewalIsAllOrNothing();
    void manyCustomersRenewTogether();
    void renewalWritesItsEntry_data();
    void renewalWritesItsEntry();
    void badPaymentWritesNothing_data();
    void badPaymentWritesNothing();
    void renewalWithoutItsEntryIsNotMade();

private:
    // Goes through m_fixture without a check, so it may be called only after init() has made the
    // fixture and before cleanup() resets it.
    Database& db() { return m_fixture->database(); }
    // Returns the bh of the new customer, or -1 when the insert fails.
    qint64 add(const QString& hostName, const QDate& expiry, const QString& price = "100");
    // Reads the expiry back from the database, so that a test does not have to rely on what a
    // renewal reports about itself.
    QDate storedExpiry(qint64 bh);
    QStringList hostNames(const QList<CustomerRecord>& customers) const;

    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// A fixed day in place of the clock: the rows count their limits from it, and the expected results
// stay the same whenever the tests are run.
const QDate today(2026, 12, 17);

} // namespace

// Rows added here are global data: the test functions run once per engine row, and QFETCH_GLOBAL
// reads the row's engine.
void TestRenewals::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestRenewals::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // An engine that cannot be used here gives a skip with its reason, not a failure.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
}

void TestRenewals::cleanup()
{
    // m_fixture is null if init() never made one. The column has to be restored before the reset,
    // because db() reaches the database through the fixture.
    if (m_fixture)
        QVERIFY(writtenExpiry::restoreColumn(db()));
    m_fixture.reset();
}

qint64 TestRenewals::add(const QString& hostName, const QDate& expiry, const QString& price)
{
    CustomerRecord c;
    c.hostName = hostName;
    c.email = hostName + "@example.com";
    c.domain = "www." + hostName + ".cn";
    c.category = "虚拟主机";
    c.purchaseDate = QDate(2025, 1, 1);
    c.expiry = expiry;
    c.price = price;
    if (!db().execute(db().statements().insertCustomer(c)))
        return -1;
    // Takes the highest bh as the number of the row just inserted. This holds as long as numbers
    // rise and nobody else is inserting in between.
    return db().query({"select max(bh) from khxx", {}}).field(1).toCount();
}

QDate TestRenewals::storedExpiry(qint64 bh)
{
    return db().query(db().statements().selectCustomer(bh)).field("gmrq").toDate().date();
}

QStringList TestRenewals::hostNames(const QList<CustomerRecord>& customers) const
{
    // Keeps the order of the list, so comparing the names checks the sorting as well as who was
    // found.
    QStringList names;
    for (const CustomerRecord& customer : customers)
        names << customer.hostName;
    return names;
}

void TestRenewals::urgency_data()
{
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<int>("urgency");
    QTest::addColumn<int>("daysLeft");
    using U = ExpiryStatus::Urgency;
    // QDate(100, 1, 1) is a valid QDate, yet it must be treated like the invalid one in the next
    // row: Unreadable, with 0 days left.
    QTest::newRow("year 100 is no date") << QDate(100, 1, 1) << int(U::Unreadable) << 0;
    QTest::newRow("invalid") << QDate() << int(U::Unreadable) << 0;
    QTest::newRow("yesterday") << today.addDays(-1) << int(U::Expired) << -1;
    // The expiry day itself is not expired yet. The rows sit on both sides of each limit: -1 is
    // Expired, 0 to 7 Urgent, 8 to 30 Reminder, 31 Later.
    QTest::newRow("today") << today << int(U::Urgent) << 0;
    QTest::newRow("last urgent day") << today.addDays(7) << int(U::Urgent) << 7;
    QTest::newRow("first reminder day") << today.addDays(8) << int(U::Reminder) << 8;
    QTest::newRow("last reminder day") << today.addDays(30) << int(U::Reminder) << 30;
    QTest::newRow("later") << today.addDays(31) << int(U::Later) << 31;
}

void TestRenewals::urgency()
{
    QFETCH_GLOBAL(QString, engine);
    // The result does not depend on the engine, so one engine's run is enough.
    if (engine != "sqlcipher")
        QSKIP("no database involved");
    QFETCH(QDate, expiry);
    // Default settings are used, so the limits of 7 and 30 days in the rows are the defaults;
    // changing those means changing the rows.
    const ExpiryStatus status = ExpiryStatus::of(expiry, today, RenewalSettings());
    QTEST(int(status.urgency), "urgency");
    QTEST(int(status.daysLeft), "daysLeft");
}

void TestRenewals::spansFindTheirCustomersSoonestFirst_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QStringList>("found");
    using S = DueList::Span;
    // Expired ends yesterday and the other spans begin today, so no customer is both expired and
    // due within some days. The last day of a span belongs to it: 90 days from 17 December 2026 is
    // 17 March 2027, and "in 91 days" is in no span at all.
    QTest::newRow("expired") << int(S::Expired) << QStringList{"long ago", "yesterday"};
    QTest::newRow("7 days") << int(S::Within7Days) << QStringList{"today", "in 7 days"};
    QTest::newRow("30 days") << int(S::Within30Days)
                             << QStringList{"today", "in 7 days", "in 30 days"};
    QTest::newRow("90 days") << int(S::Within90Days)
                             << QStringList{"today", "in 7 days", "in 30 days", "in 90 days"};
}

void TestRenewals::spansFindTheirCustomersSoonestFirst()
{
    // Added out of order, with an unreadable expiry that must never count as expired.
    add("in 30 days", today.addDays(30));
    add("unreadable", QDate(100, 1, 1));
    add("in 7 days", today.addDays(7));
    add("in 91 days", today.addDays(91));
    add("yesterday", today.addDays(-1));
    add("in 90 days", today.addDays(90));
    add("today", today);
    add("long ago", QDate(2001, 2, 3));
    QFETCH(int, span);
    const auto found = DueList::read(db(), DueList::daysOf(DueList::Span(span), today));
    QVERIFY(found);
    QTEST(hostNames(*found), "found");
    // The urgent count has no lower limit, unlike the 7 day span: "long ago", "yesterday", "today"
    // and "in 7 days" make 4. The unreadable expiry is not among them.
    QCOMPARE(DueList::countUrgent(db(), today, 7), qint64(4));
}

void TestRenewals::unreadableExpiryIsNeverDue_data()
{
    // Most of them compare, as texts, like a day of some span.
    QTest::addColumn<QString>("stored");
    QTest::newRow("year 100 without its zeros") << "100-1-1";
    QTest::newRow("30 February") << "2026-02-30";
    // As a text it lies between 2026-12-17 and 2027-03-17, so a plain comparison would put it
    // within 90 days. In the same way 2026-02-30 would look expired, and 2026-12-32 would look due
    // within 30 days.
    QTest::newRow("29 February of a common year") << "2027-02-29";
    QTest::newRow("month 13") << "2026-13-01";
    QTest::newRow("month 0") << "2026-00-10";
    QTest::newRow("day 32") << "2026-12-32";
    QTest::newRow("letters after the day") << "2026-12-17abc";
    QTest::newRow("a day before Christ") << "2026-12-20 BC";
    // One year past the last four-digit one. As a text it sorts before 2026-12-17, so it would
    // pass for long expired although its year is far ahead.
    QTest::newRow("year 10000") << "10000-01-01";
    QTest::newRow("infinity") << "infinity";
    QTest::newRow("minus infinity") << "-infinity";
}

void TestRenewals::unreadableExpiryIsNeverDue()
{
    QFETCH(QString, stored);
    // Has to succeed before the raw insert below, which stores a text that need not be a date.
    // cleanup() restores the column afterwards.
    QVERIFY(writtenExpiry::makeRoomFor(db(), stored));
    add("yesterday", today.addDays(-1));
    add("today", today);
    add("in 40 days", today.addDays(40));
    // Written as a raw statement because add() takes a QDate, which cannot carry a text such as
    // 2026-13-01.
    QVERIFY(db().execute(
        {"insert into khxx (xm, gmrq) values ('unreadable', ?)", {Value::text(stored)}}));
    using S = DueList::Span;
    const QList<std::pair<S, QStringList>> spans = {{S::Expired, {"yesterday"}},
                                                    {S::Within7Days, {"today"}},
                                                    {S::Within30Days, {"today"}},
                                                    {S::Within90Days, {"today", "in 40 days"}}};
    for (const auto& [span, found] : spans) {
        const auto list = DueList::read(db(), DueList::daysOf(span, today));
        QVERIFY(list);
        QCOMPARE(hostNames(*list), found);
    }
    // The widest range, from the day after the unreadable 1 January 100 to the last day with a
    // four-digit year. Even here the bad expiry must not turn up, so it is being left out for what
    // it is and not because it misses a span.
    const auto everyDay = DueList::read(db(), {QDate(100, 1, 2), QDate(9999, 12, 31)});
    QVERIFY(everyDay);
    QCOMPARE(hostNames(*everyDay), (QStringList{"yesterday", "today", "in 40 days"}));
    // Counts "yesterday" and "today"; a third would be the unreadable one.
    QCOMPARE(DueList::countUrgent(db(), today, 7), qint64(2));
}

void TestRenewals::priceSumLeavesOutWhatIsNoNumber()
{
    QFETCH_GLOBAL(QString, engine);
    if (engine != "sqlcipher")
        QSKIP("no database involved");
    QList<CustomerRecord> customers(5);
    const QStringList prices = {"120.5", "８０", "面议", "", "30元"};
    for (int i = 0; i < prices.size(); ++i)
        customers[i].price = prices[i];
    const DueList::PriceSum sum = DueList::priceSum(customers);
    // 120.5, the 80 in full-width digits and the 30 in front of 元 add up to 230.5. 面议 is no
    // number, so it adds nothing to the sum and is the one price counted as unreadable.
    QCOMPARE(sum.sum, 230.5);
    QCOMPARE(sum.unreadable, 1);
}

void TestRenewals::renewalExtendsFromTheOldExpiry_data()
{
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("years");
    QTest::addColumn<QDate>("renewed");
    // The new expiry is counted from 17 November 2026, not from the day of renewing, so a late
    // customer gains no free days.
    QTest::newRow("expired a month ago, 1 year")
        << QDate(2026, 11, 17) << 1 << true << QDate(2027, 11, 17);
    QTest::newRow("due next week, 2 years")
        << QDate(2026, 12, 24) << 2 << true << QDate(2028, 12, 24);
    // Where the target month has no such day, its last day is taken: 29 February 2028 plus a year
    // gives 28 February 2029, and 31 January plus a month gives 28 February.
    QTest::newRow("29 February, 1 year") << QDate(2028, 2, 29) << 1 << true << QDate(2029, 2, 28);
    QTest::newRow("31 January, 1 month") << QDate(2027, 1, 31) << 1 << false << QDate(2027, 2, 28);
    QTest::newRow("3 months") << QDate(2026, 12, 1) << 3 << false << QDate(2027, 3, 1);
}

void TestRenewals::renewalExtendsFromTheOldExpiry()
{
    QFETCH(QDate, expiry);
    QFETCH(int, count);
    QFETCH(bool, years);
    QFETCH(QDate, renewed);
    const qint64 bh = add("renewed", expiry);
    // Has the same expiry as the customer to be renewed but is not handed to renew(), so it shows
    // that the update goes by customer and not by date.
    const qint64 other = add("other", expiry);
    // Wide enough for every expiry in the rows, past ones included. Both customers fall on the
    // same day, and the test counts on the one added first being first in the list.
    const auto list = DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    QVERIFY(list);
    const RenewalTerm term{count, years ? RenewalTerm::Unit::Years : RenewalTerm::Unit::Months};
    const auto result = Renewal::renew(db(), {list->first()}, term);
    QVERIFY(result);
    QCOMPARE(result->size(), 1);
    QCOMPARE(int(result->first().outcome), int(CustomerRenewal::Outcome::Renewed));
    QCOMPARE(result->first().oldExpiry, expiry);
    QCOMPARE(result->first().newExpiry, renewed);
    QCOMPARE(storedExpiry(bh), renewed);
    QCOMPARE(storedExpiry(other), expiry);
}

void TestRenewals::renewalLeavesAloneWhatChangedElsewhere()
{
    const QDate expiry(2026, 12, 20);
    const qint64 kept = add("kept", expiry);
    const qint64 deleted = add("deleted", expiry);
    const qint64 renewedElsewhere = add("renewed elsewhere", expiry);
    const qint64 unreadable = add("unreadable", QDate(100, 1, 1));
    // The snapshot is taken before the other seat's changes, so its records still carry the old
    // expiry of 20 December 2026. That is what lets renew() notice that a stored expiry has moved
    // on.
    QList<CustomerRecord> chosen = *DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    // Built by hand, because DueList::read() leaves out unreadable expiries and would never offer
    // this customer.
    CustomerRecord noDate;
    noDate.number = unreadable;
    noDate.expiry = QDate(100, 1, 1);
    chosen.append(noDate);
    // Meanwhile, at another seat:
    QVERIFY(db().execute(db().statements().deleteCustomer(deleted)));
    // The other seat sets the very day that this renewal would have given. Extending the customer
    // again would make it 20 December 2028 and charge for a second year.
    QVERIFY(db().execute({"update khxx set gmrq = ? where bh = ?",
                          {Value::day(QDate(2027, 12, 20)), Value::integer(renewedElsewhere)}}));

    // The spy must exist before renew() is called, since it records only signals sent after it was
    // made.
    QSignalSpy announced(&db().changes(), &DataChanges::customersRenewed);
    const auto result = Renewal::renew(db(), chosen, RenewalTerm());
    QVERIFY(result);
    // Once, after the commit, and only the customer that was renewed.
    QCOMPARE(announced.size(), 1);
    const auto renewed = announced.first().first().value<QList<CustomerRenewal>>();
    QCOMPARE(renewed.size(), 1);
    QCOMPARE(renewed.first().number, kept);
    using O = CustomerRenewal::Outcome;
    QList<int> outcomes;
    for (const CustomerRenewal& renewal : *result)
        outcomes << int(renewal.outcome);
    // Results come in the order of the chosen list, one for each customer, including those that
    // were not renewed. at(2) below relies on this order.
    QCOMPARE(outcomes, (QList<int>{int(O::Renewed), int(O::Deleted), int(O::ChangedElsewhere),
                                   int(O::Unreadable)}));
    QCOMPARE(storedExpiry(kept), QDate(2027, 12, 20));
    QCOMPARE(storedExpiry(renewedElsewhere), QDate(2027, 12, 20));
    // For a customer changed elsewhere, newExpiry tells the date found in the database, not one
    // worked out from the term.
    QCOMPARE(result->at(2).newExpiry, QDate(2027, 12, 20));
    // Four were added and one was deleted at the other seat; renewing must not bring that one
    // back.
    QCOMPARE(db().count(db().statements().countCustomers()), qint64(3));
}

void TestRenewals::renewalIsAllOrNothing()
{
    QFETCH_GLOBAL(QString, engine);
    if (engine != "sqlcipher")
        QSKIP("the refusing trigger is written for the embedded engine");
    const QDate expiry(2026, 12, 20);
    const qint64 first = add("first", expiry);
    const qint64 refused = add("refused", expiry);
    // In SQLite, raise(abort) undoes only the failing statement and leaves the transaction open
    // with its earlier updates. The renewal of "first" is therefore undone only if renew() rolls
    // back itself.
    QVERIFY(db().execute({"create trigger refuse before update on khxx when old.xm = 'refused' "
                          "begin select raise(abort, 'refused'); end",
                          {}}));
    const auto chosen = DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    QSignalSpy announced(&db().changes(), &DataChanges::customersChanged);
    // An empty result means that the renewal failed as a whole, unlike an outcome such as Deleted,
    // which concerns one customer and lets the others go through.
    QVERIFY(!Renewal::renew(db(), *chosen, RenewalTerm()));
    // Rolled back: nothing to announce, although the first update had been made.
    QCOMPARE(announced.size(), 0);
    QCOMPARE(storedExpiry(first), expiry);
    QCOMPARE(storedExpiry(refused), expiry);
    // The connection is usable afterwards: no transaction was left open.
    QVERIFY(db().execute(db().statements().deleteCustomer(first)));
    QCOMPARE(db().count(db().statements().countCustomers()), qint64(1));
}

// The stored expiries are read a few hundred customers at a time: every customer, on either
// side of each part's edge, must be found, and one deleted meanwhile must still be told.
void TestRenewals::manyCustomersRenewTogether()
{
    const QDate expiry(2026, 12, 20);
    // One transaction for all the inserts. The lambda reports a failed add() by returning false,
    // because QVERIFY returns without a value and cannot be used inside it.
    QVERIFY(db().inTransaction([&] {
        for (int i = 0; i < 1001; ++i) {
            if (add(QStringLiteral("h%1").arg(i), expiry) < 0)
                return false;
        }
        return true;
    }));
    const auto chosen = DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    QVERIFY(chosen);
    // One more than a round thousand, so that parts of 500, for example, would leave a last part
    // with a single customer in it.
    QCOMPARE(chosen->size(), 1001);
    // Taken from the middle of the list, so there are customers to renew before and after the gap.
    const qint64 deleted = chosen->at(500).number;
    QVERIFY(db().execute(db().statements().deleteCustomer(deleted)));

    const auto result = Renewal::renew(db(), *chosen, RenewalTerm());
    QVERIFY(result);
    QCOMPARE(result->size(), 1001);
    for (const CustomerRenewal& renewal : *result) {
        const auto wanted = renewal.number == deleted ? CustomerRenewal::Outcome::Deleted
                                                      : CustomerRenewal::Outcome::Renewed;
        QCOMPARE(int(renewal.outcome), int(wanted));
    }
    // Both limits are the same day, so the filter finds exactly the customers whose stored expiry
    // is now 20 December 2027: 1001 less the deleted one.
    const CustomerFilter renewed = CustomerFilter()
                                       .expiringOnOrAfter(QDate(2027, 12, 20))
                                       .expiringOnOrBefore(QDate(2027, 12, 20));
    QCOMPARE(db().count(db().statements().countCustomers(renewed)), qint64(1000));
}

// Each customer renewed gets its renewal in the ledger: the period from the old expiry to the
// new one, the amount typed for one customer, or each customer's own price and cost.
void TestRenewals::renewalWritesItsEntry_data()
{
    QTest::addColumn<QStringList>("prices");
    // Amounts are in cents: 25000 stands for 250 yuan.
    QTest::addColumn<qint64>("typedAmount"); // -1: each one's own
    QTest::addColumn<qint64>("typedCost");
    QTest::addColumn<QStringList>("written"); // amount|cost|note per customer
    // The typed 250 and 80 yuan win over the customer's own price of 100 and cost of 30.
    QTest::newRow("one customer, amount typed")
        << QStringList{"100"} << qint64(25000) << qint64(8000) << QStringList{"25000|8000|"};
    // 99.5 becomes 9950 cents. A price that is no number does not stop the renewal: it is entered
    // as 0 with a note quoting the price, while the cost of 3000 cents is still written.
    QTest::newRow("several, each own price")
        << QStringList{"100", "99.5", "面议"} << qint64(-1) << qint64(-1)
        << QStringList{"10000|3000|", "9950|3000|", "0|3000|价格“面议”不是数字，按 0 元记入"};
}

void TestRenewals::renewalWritesItsEntry()
{
    QFETCH(QStringList, prices);
    QFETCH(qint64, typedAmount);
    QFETCH(qint64, typedCost);
    const QDate expiry(2026, 12, 20);
    QList<qint64> numbers;
    for (int i = 0; i < prices.size(); ++i) {
        numbers << add(QStringLiteral("h%1").arg(i), expiry, prices[i]);
        // add() sets no cost, so it is stored here: 30 yuan, which the entries must show as 3000
        // cents unless a cost was typed.
        QVERIFY(db().execute(
            {"update khxx set cb = '30' where bh = ?", {Value::integer(numbers.last())}}));
    }
    const auto chosen = DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    QVERIFY(chosen);
    // Amount and cost start out empty, which tells renew() to use each customer's own. The -1 of
    // the rows is only a mark for this test and never reaches the payment.
    RenewalPayment payment{QDate(2026, 12, 18), {}, {}};
    if (typedAmount >= 0) {
        payment.amountCents = typedAmount;
        payment.costCents = typedCost;
    }
    QSignalSpy ledgerChanged(&db().changes(), &DataChanges::ledgerChanged);
    QVERIFY(Renewal::renew(db(), *chosen, {2, RenewalTerm::Unit::Years}, payment));
    QCOMPARE(ledgerChanged.size(), 1);
    // The signal comes once per renewal, however many entries were written. It carries the
    // customer's number when there is just one, and 0 when there are several.
    QCOMPARE(ledgerChanged.first().first().toLongLong(), numbers.size() == 1 ? numbers.first() : 0);
    QStringList written;
    for (const qint64 number : numbers) {
        const QList<LedgerEntry> entries = *Ledger(db()).entriesOf(number);
        QCOMPARE(entries.size(), 1);
        const LedgerEntry& entry = entries.first();
        QCOMPARE(entry.kind, LedgerEntry::Kind::Renewal);
        // The day of receipt is the one given in the payment, which is neither the old expiry nor
        // the first day of the period.
        QCOMPARE(entry.receivedOn, QDate(2026, 12, 18));
        QCOMPARE(entry.periodFrom, expiry);
        QCOMPARE(entry.periodTo, QDate(2028, 12, 20));
        // The entry takes over the category that add() gave the customer.
        QCOMPARE(entry.spaceType, QString("虚拟主机"));
        QVERIFY(!entry.writtenBy.isEmpty());
        written << QStringLiteral("%1|%2|%3")
                       .arg(entry.amountCents)
                       .arg(entry.costCents)
                       .arg(entry.note);
    }
    QTEST(written, "written");
}

void TestRenewals::badPaymentWritesNothing_data()
{
    QTest::addColumn<QDate>("receivedOn");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<QString>("problem");
    // A negative amount and a negative cost are refused with the same message, which sends refunds
    // to the customer's ledger.
    QTest::newRow("negative amount") << QDate(2026, 12, 18) << qint64(-100) << qint64(0)
                                     << "金额不能是负数；退还给客户的钱请在客户账目中记一笔退款。";
    QTest::newRow("negative cost") << QDate(2026, 12, 18) << qint64(100) << qint64(-1)
                                   << "金额不能是负数；退还给客户的钱请在客户账目中记一笔退款。";
    // The last day that is too early; the limit itself is 1 January 1900. A missing day gets the
    // same message in the next row.
    QTest::newRow("before 1900") << QDate(1899, 12, 31) << qint64(100) << qint64(0)
                                 << "收款日期不能早于 1900年1月1日。";
    QTest::newRow("no day") << QDate() << qint64(100) << qint64(0)
                            << "收款日期不能早于 1900年1月1日。";
}

void TestRenewals::badPaymentWritesNothing()
{
    QFETCH(QDate, receivedOn);
    QFETCH(qint64, amount);
    QFETCH(qint64, cost);
    const qint64 bh = add("renewed", QDate(2026, 12, 20));
    const RenewalPayment payment{receivedOn, amount, cost};
    QTEST(payment.problem(), "problem");
    // renew() is called in spite of the known problem, to show that it refuses a bad payment
    // itself and does not depend on the caller asking problem() first.
    QVERIFY(!Renewal::renew(db(), *DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)}),
                            RenewalTerm(), payment));
    QCOMPARE(storedExpiry(bh), QDate(2026, 12, 20));
    QCOMPARE(Ledger(db()).entriesOf(bh)->size(), 0);
}

void TestRenewals::renewalWithoutItsEntryIsNotMade()
{
    const qint64 bh = add("renewed", QDate(2026, 12, 20));
    const auto chosen = DueList::read(db(), {QDate(2000, 1, 1), QDate(2030, 1, 1)});
    // With the table away the ledger entry cannot be written, while the customer's own row could
    // still be updated. The new expiry must then not stay behind without its entry.
    QVERIFY(db().execute({"alter table ledger_entries rename to ledger_entries_away", {}}));
    // Only kept here and checked after the table has its name back: a failing QVERIFY leaves the
    // function at once and would skip the renaming.
    const bool renewed = Renewal::renew(db(), *chosen, RenewalTerm()).has_value();
    QVERIFY(db().execute({"alter table ledger_entries_away rename to ledger_entries", {}}));
    QVERIFY(!renewed);
    QCOMPARE(storedExpiry(bh), QDate(2026, 12, 20));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(TestRenewals)
#include "tst_renewals.moc"
