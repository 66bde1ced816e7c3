// The customer database on every engine: what is stored comes back exactly, every filter
// finds exactly its customers, and failures are empty results, never crashes.
#include "TestDatabase.h"

#include "db/Customers.h"

#include <QtTest>

#include <thread>

#include <sqlcipher/sqlite3.h>

// Sends the statements built by Statements, and some written by hand, through Database and checks
// what Recordset reads back, mainly from the customer table khxx and also from the category table
// lb. init() opens a new fixture for each run of a test and cleanup() drops it; the tests count on
// tables without rows at the start. customer() supplies a filled record for a case to alter, add()
// stores one and returns its number, and hostNames() lists whom a filter finds. The guarded writes
// depend on order: the row is read into a StoredCustomer first, possibly changed through a second
// connection, and only then written.
class TestDatabaseCases : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void customerRoundTrip();
    void nullsReadAsEmpty();
    void textsAppendedAsRead_data();
    void textsAppendedAsRead();
    void filters_data();
    void filters();
    void updateAndDeleteCustomer();
    void guardedWritesNeedTheRowAsRead_data();
    void guardedWritesNeedTheRowAsRead();
    void categories();
    void failedStatementsGiveEmptyResults();
    void countedReadStopsAtTheEnd();
    void longTextsReadWhole_data();
    void longTextsReadWhole();
    void longListReadInOrder();
    void dayIsTheValuesDay_data();
    void dayIsTheValuesDay();

private:
    // Usable only between init() and cleanup(), since it dereferences m_fixture without a check.
    Database& db() { return m_fixture->database(); }
    qint64 add(const CustomerRecord& customer);
    QStringList hostNames(const CustomerFilter& filter);

    std::unique_ptr<TestDatabase> m_fixture;
};

namespace {

// The default category and expiry decide which filters find a customer, so changing them changes
// the expected lists of filters_data(). The number is not set here; a test that calls
// updateCustomer() has to fill it in.
CustomerRecord customer(const QString& hostName, const QString& category = "虚拟主机",
                        const QDate& expiry = QDate(2014, 4, 7))
{
    CustomerRecord c;
    c.hostName = hostName;
    c.phone = "13800138000";
    c.qq = "10001";
    c.email = hostName + "@example.com";
    c.domain = "www." + hostName + ".cn";
    c.category = category;
    c.purchaseDate = QDate(2013, 4, 7);
    c.expiry = expiry;
    c.price = "12.50";
    c.cost = "10";
    c.profit = "2.5";
    return c;
}

} // namespace

void TestDatabaseCases::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestDatabaseCases::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // An engine that cannot be used skips the test instead of failing it. The test function is
    // then not run, so db() is not reached with an empty m_fixture.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine), qPrintable(m_fixture->error()));
}

// Needs no check after a skipped init(), because resetting an empty unique_ptr does nothing.
void TestDatabaseCases::cleanup() { m_fixture.reset(); }

// Returns the number the database gave the customer, or -1 when the insert fails. The number is
// asked for in a second statement, so the answer is right only while nobody else adds customers in
// between.
qint64 TestDatabaseCases::add(const CustomerRecord& customer)
{
    if (!db().execute(db().statements().insertCustomer(customer)))
        return -1;
    // The newest customer is the one with the highest number.
    Recordset rows = db().query({"select max(bh) from khxx", {}});
    // Read by position, counted from 1, because engines name the column of an expression such as
    // max(bh) differently.
    return rows.field(1).toCount();
}

QStringList TestDatabaseCases::hostNames(const CustomerFilter& filter)
{
    QStringList names;
    const auto read = db().readCounted(
        db().statements().countCustomers(filter), db().statements().selectCustomers(filter),
        [](qint64) {}, [&](const Recordset& row, qint64) { names << row.field("xm").textValue(); });
    // A failed read, or a count that differs from the rows handed over, must not pass for an empty
    // list. No expected list contains "<failed>", so the comparison in the calling test fails.
    if (!read || *read != names.size())
        return {"<failed>"};
    return names;
}

void TestDatabaseCases::customerRoundTrip()
{
    // Chinese and full-width letters, both LIKE wildcards, a backslash and a quote followed by
    // SQL. The name comes back unchanged only if it is bound as a value; inside the SQL text its
    // quote would end the string.
    CustomerRecord stored = customer("墨鸢ＡＢ%_\\'; drop table khxx; --");
    stored.price = "12.50";
    stored.qq = "旺旺：<b>x</b>";
    const qint64 bh = add(stored);
    QVERIFY(bh > 0);

    Recordset row = db().query(db().statements().selectCustomer(bh));
    QVERIFY(row.isOpen());
    QVERIFY(!row.atEnd());
    // By position, in the column order the detail balloon relies on.
    const QStringList expected = {QString::number(bh),
                                  stored.hostName,
                                  stored.phone,
                                  stored.qq,
                                  stored.email,
                                  stored.domain,
                                  stored.category,
                                  "2013年4月7日",
                                  "2014年4月7日",
                                  "12.50",
                                  "10",
                                  "2.5"};
    // Positions start at 1 and the list at 0: position 8, the purchase date, is compared with
    // expected[7], "2013年4月7日".
    for (int position = 1; position <= expected.size(); ++position)
        QCOMPARE(row.field(position).toDisplayText(), expected[position - 1]);
    QCOMPARE(row.field(8).type(), Value::Type::Date);
    QCOMPARE(row.field(9).toDate().date(), QDate(2014, 4, 7));
    // By name in any letter case; a name the result lacks and a position past the end are empty.
    QCOMPARE(row.field("XM").textValue(), stored.hostName);
    QCOMPARE(row.field("nosuchcolumn").toDisplayText(), QString());
    QCOMPARE(row.field(13).toDisplayText(), QString());
    QCOMPARE(row.position("GMRQ"), 9);
    // 0 can mean "no such column" because real positions start at 1.
    QCOMPARE(row.position("nosuchcolumn"), 0);
    // Moves past the only row. Reading a field there is allowed and gives an empty text.
    row.next();
    QVERIFY(row.atEnd());
    QCOMPARE(row.field(2).toDisplayText(), QString());
    row.close();
    // Also shows that the "drop table" inside the name was stored and not run: the table is there
    // with its one customer.
    QCOMPARE(db().count(db().statements().countCustomers()), 1);
}

void TestDatabaseCases::nullsReadAsEmpty()
{
    // Only xm is named, and it is given NULL as well, so the row holds no customer data at all.
    QVERIFY(db().execute({"insert into khxx (xm) values (?)", {Value()}}));
    Recordset row = db().query(db().statements().selectCustomers());
    QVERIFY(!row.atEnd());
    for (const char* column : {"xm", "dh", "qq", "yx", "ym", "fl", "dd", "cb", "lr"}) {
        // A NULL text column still reports the type Text, so a reader of these columns needs no
        // separate case for it.
        QCOMPARE(row.field(column).type(), Value::Type::Text);
        QCOMPARE(row.field(column).textValue(), QString());
    }
    // A date has no empty form here: NULL reads as 1 January of the year 100. dayIsTheValuesDay()
    // expects the same day from day() where there is no value to read.
    QCOMPARE(row.field("gmrq").toDate().date(), QDate(100, 1, 1));
    QCOMPARE(row.field("bz").toDate().date(), QDate(100, 1, 1));
}

void TestDatabaseCases::textsAppendedAsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("chinese") << "墨鸢主机";
    QTest::newRow("empty") << "";
    // Decoders often drop a leading byte order mark; here it belongs to the text and must survive.
    QTest::newRow("byte order mark first") << QString(QChar(0xFEFF)) + "ab";
    QTest::newRow("NUL inside") << QString("a") + QChar(0) + "b";
    // This character takes two UTF-16 units and four UTF-8 bytes, so converting unit by unit would
    // spoil it.
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"𠀀x");
}

// A text collected straight from a result is the text field() reads, and only texts are.
void TestDatabaseCases::textsAppendedAsRead()
{
    QFETCH(QString, text);
    QFETCH_GLOBAL(QString, engine);
    // PostgreSQL cannot hold a NUL in a text at all: there the text ends before it.
    if (engine == "postgresql" && text.contains(QChar(0)))
        text.truncate(text.indexOf(QChar(0)));
    const qint64 bh = add(customer(text));
    QVERIFY(db().execute({"insert into khxx (xm) values (?)", {Value()}}));
    Recordset rows = db().query(db().statements().selectCustomers());
    QVERIFY(!rows.atEnd());
    const int xm = rows.position("xm");
    // With something already in the buffer, the comparisons show that appendUtf8() adds at the end
    // and does not replace.
    const QByteArray before = QString("前").toUtf8();
    QByteArray collected = before;
    QVERIFY(rows.appendUtf8(xm, collected));
    QCOMPARE(collected, before + rows.field(xm).textValue().toUtf8());
    QCOMPARE(collected, before + text.toUtf8());
    // Numbers, dates and columns the result lacks are not texts to collect.
    QVERIFY(!rows.appendUtf8(rows.position("bh"), collected));
    // A refusal returns false and leaves the buffer as it was, which the next line checks.
    QVERIFY(!rows.appendUtf8(rows.position("bz"), collected));
    QCOMPARE(collected, before + text.toUtf8());
    QCOMPARE(rows.field(rows.position("bh")).toCount(), bh);
    // 0 is what position() returns for an unknown name. It is accepted as an empty text: the call
    // returns true and adds nothing, whereas a number or a date returns false.
    QVERIFY(rows.appendUtf8(0, collected));
    QCOMPARE(collected, before + text.toUtf8());
    rows.next();
    // NULL is the empty text.
    QVERIFY(rows.appendUtf8(xm, collected));
    QCOMPARE(collected, before + text.toUtf8());
}

void TestDatabaseCases::filters_data()
{
    QTest::addColumn<CustomerFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    using F = CustomerFilter;
    const auto where = [](F::Field field, F::Match match, const QString& text) {
        return F().whereField(field, match, text);
    };
    // Fixture, in order of adding: a (bh 1st), b, c, 50%off, under_score, back\slash.
    QTest::newRow("category") << F::inCategory("独立主机") << QStringList{"b", "c"};
    // 独立 is only the beginning of 独立主机, so a category filter that matched parts would find b and c
    // here.
    QTest::newRow("category is exact") << F::inCategory("独立") << QStringList{};
    QTest::newRow("exact host name")
        << where(F::Field::HostName, F::Match::Exact, "b") << QStringList{"b"};
    QTest::newRow("exact price") << where(F::Field::Price, F::Match::Exact, "99")
                                 << QStringList{"c"};
    QTest::newRow("exact number, leading zeros")
        << where(F::Field::Number, F::Match::Exact, "<b>") << QStringList{"b"};
    // Too large for a qint64. It has to find nobody, neither wrapping round to some real number
    // nor making the statement fail, which hostNames() would show as "<failed>".
    QTest::newRow("number beyond 64 bits")
        << where(F::Field::Number, F::Match::Exact, "99999999999999999999999") << QStringList{};
    // Read as SQL this condition would hold for each customer; as a number it matches none.
    QTest::newRow("number that is not digits")
        << where(F::Field::Number, F::Match::Exact, "1 or 1=1") << QStringList{};
    QTest::newRow("contains") << where(F::Field::Domain, F::Match::Contains, "w.c")
                              << QStringList{"c"};
    // LIKE ignores ASCII case in SQLite but not in PostgreSQL, so the engines agree only if the
    // statement evens this out.
    QTest::newRow("contains ignores ASCII case")
        << where(F::Field::HostName, F::Match::Contains, "OFF") << QStringList{"50%off"};
    // As a wildcard, "%" would match every name and "_" every name with at least one character.
    // Finding a single customer shows that both are escaped, and so is the backslash below.
    QTest::newRow("percent is literal")
        << where(F::Field::HostName, F::Match::Contains, "%") << QStringList{"50%off"};
    QTest::newRow("underscore is literal")
        << where(F::Field::HostName, F::Match::Contains, "_") << QStringList{"under_score"};
    QTest::newRow("backslash is literal")
        << where(F::Field::HostName, F::Match::Contains, "\\") << QStringList{"back\\slash"};
    QTest::newRow("contains on number text")
        << where(F::Field::Number, F::Match::Contains, "<b>") << QStringList{"b"};
    // b expires on 1 January 2015 itself, so it has to appear both here and in the case below.
    QTest::newRow("on or after, inclusive")
        << F().expiringOnOrAfter(QDate(2015, 1, 1)) << QStringList{"b", "c"};
    QTest::newRow("on or before, inclusive")
        << F().expiringOnOrBefore(QDate(2015, 1, 1))
        << QStringList{"a", "b", "50%off", "under_score", "back\\slash"};
    // Four customers share the expiry 2014-04-07 and are expected in the order they were added.
    // filters() does not sort the result when an order is asked for, so the order among equal
    // dates is checked too.
    QTest::newRow("range, ascending")
        << F().expiringOnOrAfter(QDate(2014, 1, 1))
               .expiringOnOrBefore(QDate(2016, 12, 31))
               .orderedBy(F::Order::ExpiryAscending)
        << QStringList{"a", "50%off", "under_score", "back\\slash", "b", "c"};
    // The phone number matches all six customers; the date bound leaves b and c, and the
    // descending order puts 2016 before 2015.
    QTest::newRow("text and bound, descending")
        << where(F::Field::Phone, F::Match::Exact, "13800138000")
               .expiringOnOrAfter(QDate(2015, 1, 1))
               .orderedBy(F::Order::ExpiryDescending)
        << QStringList{"c", "b"};
}

void TestDatabaseCases::filters()
{
    QFETCH(CustomerFilter, filter);
    QFETCH(QStringList, expected);
    const qint64 first = add(customer("a"));
    const qint64 second = add(customer("b", "独立主机", QDate(2015, 1, 1)));
    CustomerRecord c = customer("c", "独立主机", QDate(2016, 12, 31));
    c.price = "99";
    add(c);
    add(customer("50%off"));
    add(customer("under_score"));
    add(customer("back\\slash"));
    QVERIFY(first > 0);

    // "<b>" stands for the number of b, which only the database knows; exact matches write it
    // with leading zeros.
    const QString bText = QString::number(second);
    // Only a filter equal to the one with the placeholder is rebuilt. If b has the number 2, the
    // exact match looks for "002" and the other for "2".
    for (const auto match : {CustomerFilter::Match::Exact, CustomerFilter::Match::Contains}) {
        if (filter == CustomerFilter().whereField(CustomerFilter::Field::Number, match, "<b>"))
            filter = CustomerFilter().whereField(
                CustomerFilter::Field::Number, match,
                match == CustomerFilter::Match::Exact ? "00" + bText : bText);
    }
    // Without an order the rows come in whatever order the engine likes.
    QStringList found = hostNames(filter);
    // Both lists are sorted, so that only the set of names is compared; with an order asked for,
    // the sequence itself must be right.
    if (filter.order() == CustomerFilter::Order::None) {
        found.sort();
        expected.sort();
    }
    QCOMPARE(found, expected);
}

void TestDatabaseCases::updateAndDeleteCustomer()
{
    const qint64 kept = add(customer("kept"));
    CustomerRecord changed = customer("changed");
    // The number picks the row that updateCustomer() writes. The customer "kept" stands beside it
    // to show that neither the update nor the delete reaches further than that row.
    changed.number = add(customer("before"));
    changed.expiry = QDate(2020, 2, 29);
    changed.profit = "-3";
    QVERIFY(db().execute(db().statements().updateCustomer(changed)));
    Recordset row = db().query(db().statements().selectCustomer(changed.number));
    QCOMPARE(row.field("xm").textValue(), QString("changed"));
    QCOMPARE(row.field("gmrq").toDisplayText(), QString("2020年2月29日"));
    QCOMPARE(row.field("lr").textValue(), QString("-3"));
    row.close();

    QVERIFY(db().execute(db().statements().deleteCustomer(changed.number)));
    QVERIFY(db().query(db().statements().selectCustomer(changed.number)).atEnd());
    QCOMPARE(hostNames({}), QStringList{"kept"});
    // Statements about a customer that is gone run without error and change nothing.
    QVERIFY(db().execute(db().statements().deleteCustomer(changed.number)));
    // So true from execute() means that the statement ran, not that a row changed;
    // executeCounted(), used by the guarded writes below, tells how many did.
    QVERIFY(db().execute(db().statements().updateCustomer(changed)));
    QCOMPARE(db().count(db().statements().countCustomers()), 1);
    QVERIFY(kept > 0);
}

void TestDatabaseCases::guardedWritesNeedTheRowAsRead_data()
{
    // SQL that creates the row, or empty to store it through add().
    QTest::addColumn<QString>("insert");
    QTest::addColumn<bool>("fileOnly");
    // SQL run over a second connection between reading and writing. When it is empty nobody
    // interferes and the guarded write must succeed.
    QTest::addColumn<QString>("meanwhile");

    const QString nullsAndEmpties = "insert into khxx (xm, dh, qq, bz, dd, lr) "
                                    "values ('a', '', null, null, '12.50', '1')";
    // Unchanged rows of every kind must match as they were read, or every save would look
    // like a conflict.
    QTest::newRow("saved by the program") << QString() << false << QString();
    // In SQL, NULL = NULL is not true, so a guard built on plain equality would never find this
    // row again.
    QTest::newRow("NULL and empty columns") << nullsAndEmpties << false << QString();
    QTest::newRow("prices and dates") << "insert into khxx (xm, bz, gmrq, dd, cb, lr) values "
                                         "('a', '2013-04-07', '2030-01-01', '12.50', '010', '-0')"
                                      << false << QString();
    // Written by other programs; read as dates, compared as stored.
    QTest::newRow("dates written by hand")
        << "insert into khxx (xm, bz, gmrq, lr) values ('a', '2013-4-7', '2030/1/1 8:30', '1')"
        << true << QString();
    QTest::newRow("numbers in date columns")
        << "insert into khxx (xm, bz, gmrq, lr) values ('a', 20130407, 1.5, '1')" << true
        << QString();
    // Changed by another seat, however slightly: no row may match.
    QTest::newRow("NULL made empty") << nullsAndEmpties << false << "update khxx set qq = ''";
    // The reverse of the case above. Both read as an empty text, yet the guard must tell NULL and
    // '' apart in either direction.
    QTest::newRow("empty made NULL") << nullsAndEmpties << false << "update khxx set dh = null";
    QTest::newRow("date filled in")
        << nullsAndEmpties << false << "update khxx set bz = '2013-04-07'";
    // 12.50 and 12.5 are the same amount, but the guard compares the stored spelling, so this
    // counts as a change.
    QTest::newRow("price respelled") << nullsAndEmpties << false << "update khxx set dd = '12.5'";
    QTest::newRow("deleted") << QString() << false << "delete from khxx";
}

void TestDatabaseCases::guardedWritesNeedTheRowAsRead()
{
    QFETCH_GLOBAL(QString, engine);
    QFETCH(QString, insert);
    QFETCH(bool, fileOnly);
    QFETCH(QString, meanwhile);
    if (fileOnly && engine != "sqlcipher")
        QSKIP("a date column of the server holds dates only");
    if (insert.isEmpty())
        add(customer("a"));
    else
        QVERIFY(db().execute({insert, {}}));
    const qint64 bh = db().query({"select max(bh) from khxx", {}}).field(1).toCount();
    Recordset row = db().query(db().statements().selectCustomer(bh));
    // Keeps the row as it was read; the guarded statements below compare the stored row with this.
    const StoredCustomer opened = Customers::stored(row);
    // Closed before anything is written, since an unfinished read of a SQLite file can hold a lock
    // that stops another connection's write.
    row.close();
    QCOMPARE(opened.number, bh);
    CustomerRecord mine = customer("mine");
    mine.number = bh;

    if (!meanwhile.isEmpty()) {
        // Another seat: a connection of its own.
        Database other;
        QVERIFY(other.open(TestDatabase::configuration(engine), m_fixture->programFolder()));
        QVERIFY(other.execute({meanwhile, {}}));
        Recordset theirs = db().query(db().statements().selectCustomer(bh));
        // Read after the other seat's change. Where that seat deleted the row this is an empty
        // text, and the last comparison then shows that the update did not bring the row back.
        const QString theirName = theirs.field("xm").toDisplayText();
        theirs.close();
        // No row changed is how a caller learns of the conflict. Both the update and the delete
        // must report it and leave the other seat's row alone.
        QCOMPARE(db().executeCounted(db().statements().updateCustomerAsOpened(mine, opened)), 0);
        QCOMPARE(db().executeCounted(db().statements().deleteCustomerAsShown(opened)), 0);
        QCOMPARE(db().query(db().statements().selectCustomer(bh)).field("xm").toDisplayText(),
                 theirName);
        return;
    }
    // Exactly one row: the guard found it although nothing but the values read earlier describes
    // it.
    QCOMPARE(db().executeCounted(db().statements().updateCustomerAsOpened(mine, opened)), 1);
    QCOMPARE(db().query(db().statements().selectCustomer(bh)).field("xm").toDisplayText(),
             QString("mine"));
    // Once written, the row as first read is gone.
    QCOMPARE(db().executeCounted(db().statements().updateCustomerAsOpened(customer("b"), opened)),
             0);
    QCOMPARE(db().executeCounted(db().statements().deleteCustomerAsShown(opened)), 0);
    // The row as it reads now is the one a guarded delete takes.
    row = db().query(db().statements().selectCustomer(bh));
    // Each successful write makes the earlier StoredCustomer stale, so the row has to be read
    // again before the next guarded write.
    const StoredCustomer written = Customers::stored(row);
    row.close();
    QCOMPARE(db().executeCounted(db().statements().deleteCustomerAsShown(written)), 1);
    QVERIFY(db().query(db().statements().selectCustomer(bh)).atEnd());
}

void TestDatabaseCases::categories()
{
    const Statements& st = db().statements();
    QCOMPARE(db().count(st.countCategories()), 0);
    QVERIFY(db().execute(st.insertCategory("虚拟主机")));
    QVERIFY(db().execute(st.insertCategory("VPS")));
    Recordset named = db().query(st.selectCategoriesNamed("VPS"));
    QVERIFY(!named.atEnd());
    // Renaming and deleting go by this number, not by the name.
    const qint64 bh = named.field("bh").integerValue();
    QVERIFY(bh > 0);
    named.close();

    QVERIFY(db().execute(st.renameCategory(bh, "云主机")));
    QVERIFY(db().query(st.selectCategoriesNamed("VPS")).atEnd());
    // The number survives the rename, and the count of 2 below shows that no second row was made.
    QCOMPARE(db().query(st.selectCategoriesNamed("云主机")).field("bh").integerValue(), bh);
    QCOMPARE(db().count(st.countCategories()), 2);

    QVERIFY(db().execute(st.deleteCategory(bh)));
    QStringList names;
    for (Recordset all = db().query(st.selectCategories()); !all.atEnd(); all.next())
        names << all.field("fl").textValue();
    QCOMPARE(names, QStringList{"虚拟主机"});
}

void TestDatabaseCases::failedStatementsGiveEmptyResults()
{
    // Three ways to fail: no statement at all, a table that does not exist and a syntax error.
    for (const QString& sql : {QString(), QString("select * from nosuchtable"), QString("selec")}) {
        Recordset failed = db().query({sql, {}});
        QVERIFY(!failed.isOpen());
        QVERIFY(failed.atEnd());
        // Moving, reading and closing must be harmless on a result that never opened, so callers
        // may loop over it without checking isOpen() first.
        failed.first();
        failed.next();
        QCOMPARE(failed.field(1).toDisplayText(), QString());
        QCOMPARE(failed.field("xm").toDisplayText(), QString());
        failed.close();
        QVERIFY(!db().execute({sql, {}}));
        // nullopt and not 0, so that a failure cannot be taken for an empty table.
        QCOMPARE(db().count({sql, {}}), std::nullopt);
    }
    // A statement whose placeholders do not match its values is refused, not half-bound.
    QVERIFY(!db().execute({"insert into lb (fl) values (?)", {}}));
    QCOMPARE(db().count(db().statements().countCategories()), 0);

    // From here on the statements themselves are valid and it is the connection that is missing;
    // the outcome must be the same as for bad SQL.
    db().close();
    QVERIFY(!db().query(db().statements().selectCustomers()).isOpen());
    QVERIFY(!db().execute(db().statements().insertCategory("x")));
    QCOMPARE(db().count(db().statements().countCustomers()), std::nullopt);
}

void TestDatabaseCases::countedReadStopsAtTheEnd()
{
    // One customer of the default category and two of 独立主机. Pairing a count and a data statement
    // with different filters gives the mismatches 3 against 2 and 1 against 3, as if another seat
    // had changed the table in between.
    add(customer("a"));
    add(customer("b", "独立主机"));
    add(customer("c", "独立主机"));
    const Statements& st = db().statements();
    // Returns three figures: the count reported to the first callback, the number readCounted()
    // returns, and the rows handed over. -1 stands for a count never reported or a read that
    // failed.
    const auto rowsRead = [&](const Statement& count, const Statement& data) {
        qint64 seen = 0;
        qint64 counted = -1;
        const auto read = db().readCounted(
            count, data, [&](qint64 n) { counted = n; }, [&](const Recordset&, qint64) { ++seen; });
        return QList<qint64>{counted, read.value_or(-1), seen};
    };
    // Rows deleted between count and read: the read ends with the result.
    QCOMPARE(
        rowsRead(st.countCustomers(), st.selectCustomers(CustomerFilter::inCategory("独立主机"))),
        (QList<qint64>{3, 2, 2}));
    // More rows than counted: never more than the count.
    QCOMPARE(
        rowsRead(st.countCustomers(CustomerFilter::inCategory("虚拟主机")), st.selectCustomers()),
        (QList<qint64>{1, 1, 1}));
    // A failed data statement is a failure, not an empty list, and reports no count.
    QCOMPARE(rowsRead(st.countCustomers(), {"select * from nosuchtable", {}}),
             (QList<qint64>{-1, -1, 0}));
    // Here the count fails while the data statement would give three rows; none of them may be
    // handed over.
    QCOMPARE(rowsRead({"select count(*) from nosuchtable", {}}, st.selectCustomers()),
             (QList<qint64>{-1, -1, 0}));
    // first() after reading starts over. (Without an order a shared server hands the rows out
    // as they lie, which need not be the order they were added in.)
    Recordset all = db().query(st.selectCustomers());
    const QString firstRead = all.field("xm").textValue();
    // Three steps for three customers, so the result stands past its last row before first() is
    // called.
    all.next();
    all.next();
    all.next();
    QVERIFY(all.atEnd());
    all.first();
    QCOMPARE(all.field("xm").textValue(), firstRead);
}

void TestDatabaseCases::longTextsReadWhole_data()
{
    // Around the size a shared server's rows are fetched in pieces of, and far beyond it.
    QTest::addColumn<QString>("text");
    QTest::newRow("63 letters") << QString(63, u'x');
    QTest::newRow("64 letters") << QString(64, u'x');
    QTest::newRow("65 letters") << QString(65, u'x');
    // The two halves of the character are units 64 and 65, so a cut after 64 units would separate
    // them.
    QTest::newRow("a pair of surrogates across 64") << QString(63, u'x') + QString::fromUcs4(U"𠀀");
    // Each of these characters takes three bytes in UTF-8, so the text is 30,000 bytes long.
    QTest::newRow("10,000 Chinese characters") << QStringLiteral("墨鸢").repeated(5000);
}

// A text is read whole, through field() and collected as UTF-8, however long it is.
void TestDatabaseCases::longTextsReadWhole()
{
    QFETCH(QString, text);
    CustomerRecord stored = customer("短");
    stored.email = text;
    // The last character differs from the rest of the text, so a cut at the very end shows.
    stored.domain = text + "尾";
    add(stored);
    add(customer("后"));
    // The explicit order makes 短 the first row; without it the engine may return the two rows
    // either way round.
    Recordset rows = db().query({"select * from khxx order by bh", {}});
    QVERIFY(!rows.atEnd());
    QCOMPARE(rows.field("yx").textValue(), text);
    QCOMPARE(rows.field("ym").textValue(), text + "尾");
    QByteArray collected;
    QVERIFY(rows.appendUtf8(rows.position("yx"), collected));
    QCOMPARE(collected, text.toUtf8());
    // A short column must still read correctly after the long ones of the same row.
    QCOMPARE(rows.field("xm").textValue(), QString("短"));
    rows.next();
    // The same column, now short, must hold nothing left over from the long text of the row
    // before.
    QCOMPARE(rows.field("yx").textValue(), QString("后@example.com"));
}

// A list longer than the blocks a shared server's rows come in: every row once, in order, a
// long text deep in a later block read whole, and first() starting over.
void TestDatabaseCases::longListReadInOrder()
{
    // Creates customers whose names and domains carry their place in the list, from 客户0 to 客户2499.
    QVERIFY(m_fixture->addNumberedCustomers(2500));
    const QString longName = QStringLiteral("长").repeated(500);
    // Names count from 0, so this changes the 1701st row, which the loop meets when read is 1700.
    QVERIFY(db().execute(
        {"update khxx set xm = ? where xm = ?", {Value::text(longName), Value::text("客户1700")}}));
    Recordset rows = db().query({"select * from khxx order by bh", {}});
    const int xm = rows.position("xm");
    int read = 0;
    // read advances together with the result, so a row skipped, repeated or out of order breaks
    // the comparison of names at once.
    for (; !rows.atEnd(); rows.next(), ++read) {
        const QString expected = read == 1700 ? longName : QStringLiteral("客户%1").arg(read);
        QCOMPARE(rows.field(xm).textValue(), expected);
        QCOMPARE(rows.field("ym").textValue(), QStringLiteral("host%1.example").arg(read));
        QCOMPARE(rows.field("gmrq").toDate().date(), QDate(2013, 4, 7));
    }
    // The loop cannot notice rows missing at the end; this does.
    QCOMPARE(read, 2500);
    rows.first();
    QCOMPARE(rows.field(xm).textValue(), QString("客户0"));
    // After first() the reading must go on from the new place, not from where it stood before.
    rows.next();
    QCOMPARE(rows.field(xm).textValue(), QString("客户1"));
}

void TestDatabaseCases::dayIsTheValuesDay_data()
{
    // What the date columns hold, written by hand; the server's date columns hold dates only.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("fileOnly");
    // The quotes belong to the value: the text is joined into the SQL, so that NULL and a bare
    // number can be stored as well as strings.
    QTest::newRow("a day") << "'2013-04-07'" << false;
    QTest::newRow("NULL") << "null" << false;
    QTest::newRow("the last day there is") << "'9999-12-31'" << false;
    // SQLite does not check what goes into a column declared as a date and keeps such a text as it
    // is.
    QTest::newRow("a day that does not exist") << "'2013-02-30'" << true;
    QTest::newRow("written in Chinese") << "'2013年4月7日'" << true;
    QTest::newRow("with a time of day") << "'2013-04-07 14:07:09'" << true;
    QTest::newRow("a number") << "41371" << true;
    QTest::newRow("no date at all") << "'明天'" << true;
}

// The day read for the grid and the statistics is the day of the value field() reads.
void TestDatabaseCases::dayIsTheValuesDay()
{
    QFETCH(QString, stored);
    QFETCH(bool, fileOnly);
    QFETCH_GLOBAL(QString, engine);
    if (fileOnly && engine == "postgresql")
        QSKIP("a date column of the server holds dates only");
    // The same value goes into both date columns, so the loop below checks each of them.
    QVERIFY(db().execute(
        {"insert into khxx (xm, bz, gmrq) values ('a', " + stored + ", " + stored + ")", {}}));
    Recordset rows = db().query(db().statements().selectCustomers());
    QVERIFY(!rows.atEnd());
    for (const char* column : {"bz", "gmrq"}) {
        const int position = rows.position(column);
        // No fixed day is expected for what cannot be read; the rule is that day() and field()
        // agree whatever the column holds.
        QCOMPARE(rows.day(position), rows.field(position).toDate().date());
    }
    // Off the rows and past the columns too.
    QCOMPARE(rows.day(99), QDate(100, 1, 1));
    rows.next();
    // Now past the last row: a valid column alone is not enough, and the answer is the same day
    // that NULL gives.
    QCOMPARE(rows.day(rows.position("gmrq")), QDate(100, 1, 1));
}

QTEST_GUILESS_MAIN(TestDatabaseCases)
#include "tst_database.moc"
