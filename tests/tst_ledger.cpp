// The ledger on every engine: an entry comes back exactly as appended, a void is the one
// change ever made and only the first seat's counts, amounts read and print in fen, and adding
// a customer writes its sale with it or not at all.
#include "TestDatabase.h"

#include "db/CustomerWrites.h"
#include "db/DataChanges.h"
#include "db/MoneySum.h"
#include "db/ledger/Ledger.h"

#include <QSignalSpy>
#include <QtTest>

// Runs the ledger and the customer writes against a real database, repeated for the engine rows
// that initTestCase_data registers. init opens a new TestDatabase ahead of a case and cleanup
// drops it, and the cases lean on that: they expect exact row counts and find only their own
// entries. Data goes in through Ledger or CustomerWrites and is read back through
// Ledger::entriesOf or a plain count, while spies on the database's DataChanges record what was
// announced. The two conversions between text and fen touch no database and run under the
// sqlcipher row alone.
class TestLedger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void centsOfText_data();
    void centsOfText();
    void textOfCents_data();
    void textOfCents();
    void entryComesBackAsAppended_data();
    void entryComesBackAsAppended();
    void entriesOfOneCustomerOldestFirst();
    void voidIsGuarded();
    void appendOnItsOwnIsAnnounced();
    void addedCustomerComesWithItsSale_data();
    void addedCustomerComesWithItsSale();
    void customerIsNotAddedWithoutItsSale();
    void deletedCustomerKeepsItsEntries();

private:
    // Usable only between init and cleanup: it dereferences m_fixture, which is null before init
    // has built it and after cleanup.
    Database& db() { return m_fixture->database(); }
    qint64 rowsOf(const QString& table);

    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// The three dates differ from one another, as do the amount and the cost, so two fields swapped on
// the way to the database or back show up in a comparison. Customer 7 is the default that the
// reading side asks for.
LedgerEntry entryOf(LedgerEntry::Kind kind, qint64 customer = 7)
{
    LedgerEntry entry;
    entry.customerNumber = customer;
    entry.kind = kind;
    entry.receivedOn = QDate(2026, 12, 17);
    entry.amountCents = 12345;
    entry.costCents = 4500;
    entry.periodFrom = QDate(2026, 12, 31);
    entry.periodTo = QDate(2027, 12, 31);
    entry.spaceType = "虚拟主机";
    entry.hostName = "张三";
    entry.domain = "www.zhangsan.cn";
    entry.note = "微信转账";
    return entry;
}

// Price and cost stay texts, as a customer record holds them, so adding the customer has to turn
// them into fen. The purchase date and the expiry reappear as the period of the sale.
CustomerRecord customerPriced(const QString& price, const QString& cost)
{
    CustomerRecord c;
    c.hostName = "李四";
    c.domain = "www.lisi.cn";
    c.category = "企业邮箱";
    c.purchaseDate = QDate(2015, 3, 9);
    c.expiry = QDate(2016, 3, 9);
    c.price = price;
    c.cost = cost;
    c.profit = "0";
    return c;
}

} // namespace

void TestLedger::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestLedger::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // Skipping here leaves init before a fixture exists, and Qt Test then does not run the test
    // function for that row.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
    QVERIFY(db().keepsLedger());
}

void TestLedger::cleanup() { m_fixture.reset(); }

// A count that fails gives -1, so a broken query or a missing table cannot pass for an empty one
// where a test expects 0.
qint64 TestLedger::rowsOf(const QString& table)
{
    return db().count({"select count(*) from " + table, {}}).value_or(-1);
}

void TestLedger::centsOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents"); // -1: no amount
    QTest::newRow("whole") << "100" << qint64(10000);
    QTest::newRow("half") << "99.5" << qint64(9950);
    QTest::newRow("a tenth does not drift") << "0.1" << qint64(10);
    QTest::newRow("rounded to the fen") << "12.345" << qint64(1235);
    // Empty text is a valid amount of 0, unlike the text without a number below, which gives no
    // amount at all.
    QTest::newRow("empty is nothing typed") << "" << qint64(0);
    QTest::newRow("negative") << "-12.3" << qint64(-1230);
    QTest::newRow("unit after the number") << "300元" << qint64(30000);
    QTest::newRow("full-width digits") << "１２０" << qint64(12000);
    QTest::newRow("no number") << "面议" << qint64(-1);
    // 1e30 yuan would be 1e32 fen, while a qint64 ends near 9.2e18, so the conversion has to
    // refuse the text instead of overflowing.
    QTest::newRow("too large for fen") << "1e30" << qint64(-1);
}

void TestLedger::centsOfText()
{
    QFETCH_GLOBAL(QString, engine);
    if (engine != "sqlcipher")
        QSKIP("no database involved");
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside the class.
    const std::optional<qint64> read = ::centsOfText(text);
    QCOMPARE(read.value_or(-1), cents);
    // The comparison above cannot tell an amount of -1 fen from no amount, since both read as -1.
    // This one can.
    QCOMPARE(read.has_value(), cents != -1);
}

void TestLedger::textOfCents_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0.00";
    QTest::newRow("fen") << qint64(5) << "0.05";
    QTest::newRow("yuan and jiao") << qint64(123450) << "1234.50";
    // Dividing -5 by 100 gives 0, which carries no sign, so the minus has to be written separately
    // from the yuan.
    QTest::newRow("negative fen") << qint64(-5) << "-0.05";
    // The absolute value of this number does not fit in a qint64, so negating it before printing
    // would overflow.
    QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
}

void TestLedger::textOfCents()
{
    QFETCH_GLOBAL(QString, engine);
    if (engine != "sqlcipher")
        QSKIP("no database involved");
    QFETCH(qint64, cents);
    QTEST(::textOfCents(cents), "text");
}

void TestLedger::entryComesBackAsAppended_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withPeriod");
    QTest::addColumn<qint64>("amount");
    QTest::newRow("purchase") << int(LedgerEntry::Kind::Purchase) << true << qint64(12345);
    QTest::newRow("renewal") << int(LedgerEntry::Kind::Renewal) << true << qint64(9900);
    QTest::newRow("payment without period")
        << int(LedgerEntry::Kind::Payment) << false << qint64(500);
    QTest::newRow("refund") << int(LedgerEntry::Kind::Refund) << false << qint64(2000);
    // An adjustment carries its own sign in the stored amount, whereas the refund above is stored
    // as a positive 2000 and turned negative only when its signed amount is asked for.
    QTest::newRow("negative adjustment")
        << int(LedgerEntry::Kind::Adjustment) << false << qint64(-150);
}

void TestLedger::entryComesBackAsAppended()
{
    QFETCH_GLOBAL(QString, engine);
    QFETCH(int, kind);
    QFETCH(bool, withPeriod);
    QFETCH(qint64, amount);
    LedgerEntry entry = entryOf(LedgerEntry::Kind(kind));
    entry.amountCents = amount;
    // Null dates have to come back null: the comparisons of the period below would fail if a
    // missing date returned as some real day.
    if (!withPeriod)
        entry.periodFrom = entry.periodTo = QDate();
    // The second of slack allows for a stored time without fractions: an entry appended at
    // 10:00:00.9 and kept as 10:00:00 would otherwise seem older than the moment before it was
    // written.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const std::optional<qint64> number = Ledger(db()).append(entry);
    QVERIFY(number && *number > 0);

    const std::optional<QList<LedgerEntry>> stored = Ledger(db()).entriesOf(7);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 1);
    const LedgerEntry& back = stored->first();
    QCOMPARE(back.number, *number);
    QCOMPARE(int(back.kind), kind);
    QCOMPARE(back.customerNumber, qint64(7));
    QCOMPARE(back.receivedOn, entry.receivedOn);
    QCOMPARE(back.amountCents, amount);
    QCOMPARE(back.costCents, qint64(4500));
    QCOMPARE(back.periodFrom, entry.periodFrom);
    QCOMPARE(back.periodTo, entry.periodTo);
    QCOMPARE(back.spaceType, entry.spaceType);
    QCOMPARE(back.hostName, entry.hostName);
    QCOMPARE(back.domain, entry.domain);
    QCOMPARE(back.note, entry.note);
    QVERIFY(!back.fromCustomerList);
    QVERIFY(!back.isVoided());
    // The seat: the computer's user, and on a server the user it connected as.
    QVERIFY2(back.writtenBy.contains('@'), qPrintable(back.writtenBy));
    QCOMPARE(back.writtenBy.endsWith(')'), engine == "postgresql");
    QVERIFY2(back.writtenAt >= before && back.writtenAt <= QDateTime::currentDateTime(),
             qPrintable(back.writtenAt.toString(Qt::ISODate)));
    // A refund turns both figures around: 2000 and 4500 read as -2000 and -4500. The adjustment of
    // -150 is multiplied by 1 and stays -150.
    const qint64 sign = kind == int(LedgerEntry::Kind::Refund) ? -1 : 1;
    QCOMPARE(back.signedAmountCents(), sign * amount);
    QCOMPARE(back.signedCostCents(), sign * 4500);
}

void TestLedger::entriesOfOneCustomerOldestFirst()
{
    Ledger ledger(db());
    QVERIFY(ledger.append(entryOf(LedgerEntry::Kind::Purchase, 1)));
    // Customer 2's entry sits between those of customer 1, so a read that ignored the customer
    // would return four kinds instead of three. All four share one received date, which leaves the
    // order of appending to decide.
    QVERIFY(ledger.append(entryOf(LedgerEntry::Kind::Purchase, 2)));
    QVERIFY(ledger.append(entryOf(LedgerEntry::Kind::Renewal, 1)));
    QVERIFY(ledger.append(entryOf(LedgerEntry::Kind::Refund, 1)));
    const std::optional<QList<LedgerEntry>> first = ledger.entriesOf(1);
    QVERIFY(first);
    QStringList kinds;
    for (const LedgerEntry& entry : *first)
        kinds << LedgerEntry::kindName(entry.kind);
    QCOMPARE(kinds, QStringList({"新购", "续费", "退款"}));
    QVERIFY(first->at(0).number < first->at(1).number);
    // A customer without entries gives an empty list, not an empty optional, which stands for a
    // failed read.
    QCOMPARE(ledger.entriesOf(3)->size(), 0);
}

void TestLedger::voidIsGuarded()
{
    QFETCH_GLOBAL(QString, engine);
    Ledger ledger(db());
    const qint64 number = ledger.append(entryOf(LedgerEntry::Kind::Payment)).value_or(0);
    QVERIFY(number > 0);
    // A reason of blanks counts as none: the void is refused and the entry stays as it was.
    QCOMPARE(ledger.voidEntry(number, "  "), Ledger::VoidOutcome::Failed);
    QVERIFY(!ledger.entriesOf(7)->first().isVoided());

    QCOMPARE(ledger.voidEntry(number, " 重复收款 "), Ledger::VoidOutcome::Voided);
    // Another seat voiding the same entry afterwards finds it voided and changes nothing.
    TestDatabase other;
    // Opened on the first fixture's program folder, not on its own, so that both connections reach
    // the same ledger and the second one meets the first one's void.
    QVERIFY(other.database().open(TestDatabase::configuration(engine), m_fixture->programFolder()));
    QCOMPARE(Ledger(other.database()).voidEntry(number, "另一个原因"),
             Ledger::VoidOutcome::AlreadyVoided);
    const LedgerEntry voided = ledger.entriesOf(7)->first();
    QVERIFY(voided.isVoided());
    // The first reason survives the second attempt, and without the blanks it was given with.
    QCOMPARE(voided.voidReason, QString("重复收款"));
    QCOMPARE(voided.voidedBy, db().seat());
    QCOMPARE(voided.amountCents, qint64(12345));
    // No entry has this number. That is reported as Failed, kept apart from AlreadyVoided, which
    // needs an existing entry.
    QCOMPARE(ledger.voidEntry(number + 1000, "没有这一笔"), Ledger::VoidOutcome::Failed);
}

void TestLedger::appendOnItsOwnIsAnnounced()
{
    QSignalSpy announced(&db().changes(), &DataChanges::ledgerChanged);
    Ledger ledger(db());
    const qint64 number = ledger.append(entryOf(LedgerEntry::Kind::Payment, 5)).value_or(0);
    QCOMPARE(announced.size(), 1);
    // takeFirst also empties the spy, so the next size check counts only what is announced from
    // here on.
    QCOMPARE(announced.takeFirst().at(0).toLongLong(), qint64(5));
    // Inside a larger write its writer announces, once the whole of it is stored.
    QVERIFY(db().inTransaction(
        [&] { return ledger.append(entryOf(LedgerEntry::Kind::Payment, 5)).has_value(); }));
    QCOMPARE(announced.size(), 0);
    // voidEntry is given just the entry's number, yet the signal has to name customer 5, so the
    // customer must come from the stored entry.
    QCOMPARE(ledger.voidEntry(number, "录错"), Ledger::VoidOutcome::Voided);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.takeFirst().at(0).toLongLong(), qint64(5));
}

void TestLedger::addedCustomerComesWithItsSale_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<qint64>("costCents");
    QTest::addColumn<QString>("note");
    QTest::newRow("priced") << "300"
                            << "120.5" << qint64(30000) << qint64(12050) << QString();
    // An unreadable price does not stop the sale. It is written at 0 with the typed text kept in
    // the note, and the cost is still converted by itself, 100 to 10000 fen.
    QTest::newRow("price no number")
        << "面议"
        << "100" << qint64(0) << qint64(10000) << "价格“面议”不是数字，按 0 元记入";
    QTest::newRow("nothing typed") << ""
                                   << "" << qint64(0) << qint64(0) << QString();
}

void TestLedger::addedCustomerComesWithItsSale()
{
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QSignalSpy added(&db().changes(), &DataChanges::customerAdded);
    QSignalSpy ledgerChanged(&db().changes(), &DataChanges::ledgerChanged);
    QVERIFY(CustomerWrites(db()).add(customerPriced(price, cost)));
    // The table holds just the customer added above, so the highest bh is its number. The record
    // passed in had none set, which makes the number in the signal a result of the write.
    const qint64 number = db().count({"select max(bh) from khxx", {}}).value_or(0);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().at(0).value<CustomerRecord>().number, number);
    QCOMPARE(ledgerChanged.size(), 1);
    QCOMPARE(ledgerChanged.first().at(0).toLongLong(), number);

    const QList<LedgerEntry> entries =
        Ledger(db()).entriesOf(number).value_or(QList<LedgerEntry>());
    QCOMPARE(entries.size(), 1);
    const LedgerEntry& sale = entries.first();
    QCOMPARE(sale.kind, LedgerEntry::Kind::Purchase);
    // The sale takes the customer's purchase date, not today's, both as the day received and as
    // the start of the period.
    QCOMPARE(sale.receivedOn, QDate(2015, 3, 9));
    QCOMPARE(sale.periodFrom, QDate(2015, 3, 9));
    QCOMPARE(sale.periodTo, QDate(2016, 3, 9));
    QTEST(sale.amountCents, "amount");
    QTEST(sale.costCents, "costCents");
    QTEST(sale.note, "note");
    QCOMPARE(sale.hostName, QString("李四"));
    QCOMPARE(sale.spaceType, QString("企业邮箱"));
    QVERIFY(!sale.fromCustomerList);
}

void TestLedger::customerIsNotAddedWithoutItsSale()
{
    // A ledger that refuses the entry: the customer is not added either.
    QVERIFY(db().execute({"alter table ledger_entries rename to ledger_entries_away", {}}));
    QSignalSpy added(&db().changes(), &DataChanges::customerAdded);
    const bool written = CustomerWrites(db()).add(customerPriced("300", "100"));
    // The table gets its name back before the outcome is checked, because a failing QVERIFY leaves
    // the function at once and would skip the restoring.
    QVERIFY(db().execute({"alter table ledger_entries_away rename to ledger_entries", {}}));
    QVERIFY(!written);
    QCOMPARE(rowsOf("khxx"), qint64(0));
    QCOMPARE(added.size(), 0);
}

void TestLedger::deletedCustomerKeepsItsEntries()
{
    QVERIFY(CustomerWrites(db()).add(customerPriced("300", "100")));
    const qint64 number = db().count({"select max(bh) from khxx", {}}).value_or(0);
    QVERIFY(CustomerWrites(db()).deleteByNumber(number, "李四"));
    QCOMPARE(rowsOf("khxx"), qint64(0));
    const QList<LedgerEntry> entries =
        Ledger(db()).entriesOf(number).value_or(QList<LedgerEntry>());
    // The entry holds its own copies of the host name and domain, so it stays readable once the
    // customer's row is gone.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().hostName, QString("李四"));
    QCOMPARE(entries.first().domain, QString("www.lisi.cn"));
}

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
