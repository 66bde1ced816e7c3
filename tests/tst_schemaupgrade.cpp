// The versioned schema on every engine: a database of the first version (khxx and lb alone) is
// brought up to date once as it opens, its ledger begun with one purchase per customer; the
// upgrade is one transaction, whether it fails, is killed at any moment or races another seat;
// a newer database is left alone; and the file's schema check takes every version of the
// program's own and nothing else.
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include "db/DataChanges.h"
#include "db/SchemaUpgrade.h"
#include "db/ledger/Ledger.h"
#include "db/odbc/OdbcConnection.h"
#include "db/sqlcipher/FileSchema.h"
#include "db/sqlcipher/SqlCipherConnection.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <latch>
#include <thread>

#include <sqlcipher/sqlite3.h>

// Runs its tests once per database engine, each on a fresh TestDatabase that init makes and
// cleanup destroys. Most follow one path: customers are added, reopenAsFirstVersion takes the
// database back and closes it, and the next open does the upgrade being tested. The outcome is
// read through db() or through asItIs, a separate connection that upgrades nothing and so shows
// what is really stored. One test races two threads through open, and another kills a helper
// process in the middle of it. The tally alone is kept from test to test, until it is printed at
// the end.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase() { m_tally.print(); }

    void newDatabaseIsCurrent();
    void olderDatabaseGetsItsLedgerOnce();
    void upgradeShowsItsProgress();
    void failedUpgradeChangesNothing();
    void twoSeatsOpeningTogetherUpgradeOnce();
    void newerDatabaseIsLeftAlone();
    void fileCheckTakesEveryVersion_data();
    void fileCheckTakesEveryVersion();
    void killedWhileBuildingTheLedgerLeavesNoneOrAll();

private:
    // Usable only between init and cleanup, and not in a skipped row, where no fixture was made.
    Database& db() { return m_fixture->database(); }
    QString engine() const;
    // The database as it is now, opened without bringing anything up to date.
    std::unique_ptr<Database> asItIs();
    void addCustomer(const QString& hostName, const QString& price, const QString& cost);
    // A database of the first version with the customers added so far.
    void reopenAsFirstVersion();

    std::unique_ptr<TestDatabase> m_fixture;
    ReliabilityTally m_tally;
};

namespace {

// A failed query gives -1, which no expected count here equals, so it fails a comparison instead
// of passing for an empty table.
qint64 countOf(Database& database, const QString& sql)
{
    return database.count({sql, {}}).value_or(-1);
}

// A count that cannot be made reads as "no such table" here, unlike in countOf.
bool hasTable(Database& database, const QString& table)
{
    return database.count(database.statements().countTablesNamed(table)).value_or(0) > 0;
}

} // namespace

// These rows are global: Qt runs every test again for each engine, and a test with rows of its own
// runs all of them per engine.
void TestSchemaUpgrade::initTestCase_data() { TestDatabase::addEngineRows(); }

QString TestSchemaUpgrade::engine() const
{
    // The macro declares a local variable with the column's name, which hides this method inside
    // the body.
    QFETCH_GLOBAL(QString, engine);
    return engine;
}

void TestSchemaUpgrade::init()
{
    // Asked before the fixture is made. A skip or failure in init keeps the test function from
    // running, for this engine's row only.
    const QString unavailable = TestDatabase::unavailableReason(engine());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY2(m_fixture->open(engine()), qPrintable(m_fixture->error()));
}

void TestSchemaUpgrade::cleanup()
{
    // A server left at the first version is brought up to date by the next open.
    m_fixture.reset();
}

// Goes around Database::open, where the upgrade happens, by making the connection itself and
// attaching it. A failed open is only warned about, and a Database is returned either way. The
// caller owns it.
std::unique_ptr<Database> TestSchemaUpgrade::asItIs()
{
    auto database = std::make_unique<Database>();
    QString error;
    bool keyRejected = false;
    std::unique_ptr<Connection> connection;
    if (engine() == "sqlcipher")
        connection =
            SqlCipherConnection::open(QDir(m_fixture->programFolder()).filePath("okdata.db"),
                                      TestDatabase::password, &error, &keyRejected);
    else
        connection = OdbcConnection::open(TestDatabase::configuration(engine()).connection, &error);
    if (!connection)
        qWarning("cannot open the database as it is: %s", qPrintable(error));
    database->attach(std::move(connection));
    return database;
}

// Price and cost are text, so a test can enter something that is no number. The fixed dates
// reappear in the ledger as the day received and the period. A failed QVERIFY ends only this
// helper; the calling test goes on, already marked as failed.
void TestSchemaUpgrade::addCustomer(const QString& hostName, const QString& price,
                                    const QString& cost)
{
    CustomerRecord c;
    c.hostName = hostName;
    c.domain = "www." + hostName + ".cn";
    c.category = "虚拟主机";
    c.purchaseDate = QDate(2014, 5, 6);
    c.expiry = QDate(2015, 5, 6);
    c.price = price;
    c.cost = cost;
    QVERIFY(db().execute(db().statements().insertCustomer(c)));
}

// Leaves db() closed in spite of its name: the caller opens it, and that open is the upgrade under
// test. The last check looks through a temporary Database, which is gone again before the caller
// goes on.
void TestSchemaUpgrade::reopenAsFirstVersion()
{
    QVERIFY(m_fixture->makeFirstVersion());
    db().close();
    QVERIFY(!hasTable(*asItIs(), "ledger_entries"));
}

void TestSchemaUpgrade::newDatabaseIsCurrent()
{
    QCOMPARE(db().schemaVersion(), currentSchemaVersion());
    QVERIFY(db().keepsLedger());
    QCOMPARE(countOf(db(), "select max(version) from schema_version"),
             qint64(currentSchemaVersion()));
    // The highest version alone would also fit a table with a row for each step; the version is
    // kept as a single row.
    QCOMPARE(countOf(db(), "select count(*) from schema_version"), qint64(1));
}

// The three customers cover a price that is a number, one that is words and one left empty.
void TestSchemaUpgrade::olderDatabaseGetsItsLedgerOnce()
{
    addCustomer("甲", "300", "100");
    addCustomer("乙", "面议", "50.5");
    addCustomer("丙", "", "");
    reopenAsFirstVersion();

    // Set up before the open, because the signal comes while open is still running.
    QSignalSpy announced(&db().changes(), &DataChanges::ledgerChanged);
    QVERIFY2(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()),
             qPrintable(db().openError()));
    QCOMPARE(db().schemaVersion(), currentSchemaVersion());
    QCOMPARE(announced.size(), 1);
    Recordset rows = db().query({"select host_name, kind, received_on, amount_cents, cost_cents,"
                                 " period_from, period_to, from_customer_list, note"
                                 " from ledger_entries order by host_name",
                                 {}});
    QStringList found;
    for (; !rows.atEnd(); rows.next())
        found << QStringList{rows.field(1).toDisplayText(),
                             rows.field(2).toDisplayText(),
                             rows.field(3).toDate().date().toString(Qt::ISODate),
                             rows.field(4).toDisplayText(),
                             rows.field(5).toDisplayText(),
                             rows.field(6).toDate().date().toString(Qt::ISODate),
                             rows.field(7).toDate().date().toString(Qt::ISODate),
                             rows.field(8).toDisplayText(),
                             rows.field(9).toDisplayText()}
                     .join('|');
    rows.close();
    // Engines may collate Chinese names differently, so the order is settled here by character
    // code: 丙 (4E19), 乙 (4E59), 甲 (7532).
    found.sort();
    // Amounts are in cents: "300" becomes 30000 and "50.5" becomes 5050. A price in words counts
    // as 0 and leaves a note saying so; an empty one counts as 0 without a note.
    QCOMPARE(found, QStringList({"丙|purchase|2014-05-06|0|0|2014-05-06|2015-05-06|1|",
                                 "乙|purchase|2014-05-06|0|5050|2014-05-06|2015-05-06|1|"
                                 "价格“面议”不是数字，按 0 元记入",
                                 "甲|purchase|2014-05-06|30000|10000|2014-05-06|2015-05-06|1|"}));

    // Once: the next open finds it current and writes nothing.
    QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    QCOMPARE(countOf(db(), "select count(*) from ledger_entries"), qint64(3));
    QCOMPARE(countOf(db(), "select count(*) from schema_version"), qint64(1));
}

void TestSchemaUpgrade::upgradeShowsItsProgress()
{
    QVERIFY(m_fixture->addNumberedCustomers(2500));
    reopenAsFirstVersion();
    QList<QPair<qint64, qint64>> told;
    db().setUpgradeProgress([&](qint64 done, qint64 total) { told.append({done, total}); });
    QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    // The first and last reports, 0 and 2500, make two, so a third shows that progress is also
    // told along the way.
    QVERIFY(told.size() >= 3);
    QCOMPARE(told.first(), qMakePair(qint64(0), qint64(2500)));
    QCOMPARE(told.last(), qMakePair(qint64(2500), qint64(2500)));
    for (qsizetype i = 1; i < told.size(); ++i)
        QVERIFY(told[i].first >= told[i - 1].first);
    // An open that has nothing to bring up to date tells nothing.
    told.clear();
    QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    QVERIFY(told.isEmpty());
}

void TestSchemaUpgrade::failedUpgradeChangesNothing()
{
    addCustomer("甲", "300", "100");
    reopenAsFirstVersion();
    // Something of the same name in the way: the ledger cannot be made.
    {
        // Scoped so that this second connection is gone before db() opens the same database.
        std::unique_ptr<Database> older = asItIs();
        QVERIFY(older->execute({"create table ledger_entries (other text)", {}}));
    }
    QVERIFY(!db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    QVERIFY2(db().openError().contains("升级没有完成，数据库没有任何改动"),
             qPrintable(db().openError()));
    std::unique_ptr<Database> after = asItIs();
    // The version table must be gone as well, and the table in the way still there and empty: the
    // failed attempt was undone as a whole.
    QVERIFY(!hasTable(*after, "schema_version"));
    QCOMPARE(countOf(*after, "select count(*) from ledger_entries"), qint64(0));
    QCOMPARE(countOf(*after, "select count(*) from khxx"), qint64(1));
    // With the obstacle removed the same open succeeds, so a failed upgrade leaves nothing behind
    // that blocks the next try.
    QVERIFY(after->execute({"drop table ledger_entries", {}}));
    QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    QCOMPARE(countOf(db(), "select count(*) from ledger_entries"), qint64(1));
}

void TestSchemaUpgrade::twoSeatsOpeningTogetherUpgradeOnce()
{
    QVERIFY(m_fixture->addNumberedCustomers(3000));
    reopenAsFirstVersion();
    const Configuration configuration = TestDatabase::configuration(engine());
    const QString folder = m_fixture->programFolder();
    // Each thread has its Database ready before it arrives here, so both opens begin together and
    // not one thread start apart.
    std::latch start(2);
    bool opened[2] = {false, false};
    bool upgradedHere[2] = {false, false};
    auto seat = [&](int i) {
        Database database;
        start.arrive_and_wait();
        opened[i] = database.open(configuration, folder);
        // True for the seat that did the upgrade and for the one that found it done; it shows only
        // that both ended on the current version.
        upgradedHere[i] = opened[i] && database.schemaVersion() == currentSchemaVersion();
    };
    std::thread first(seat, 0);
    std::thread second(seat, 1);
    first.join();
    second.join();
    QVERIFY(opened[0] && opened[1]);
    QVERIFY(upgradedHere[0] && upgradedHere[1]);
    std::unique_ptr<Database> after = asItIs();
    QCOMPARE(countOf(*after, "select count(*) from ledger_entries"), qint64(3000));
    // 3000 rows with 3000 different customers means one entry each. Had both seats begun the
    // ledger, there would be 6000 rows.
    QCOMPARE(countOf(*after, "select count(distinct customer_number) from ledger_entries"),
             qint64(3000));
    QCOMPARE(countOf(*after, "select count(*) from schema_version"), qint64(1));
}

void TestSchemaUpgrade::newerDatabaseIsLeftAlone()
{
    addCustomer("甲", "300", "100");
    // 99 stands for a version above the program's own. The customer was added by a bare insert
    // with no ledger entry, so a count of 0 after the open shows that no ledger was begun for it.
    QVERIFY(db().execute({"update schema_version set version = 99", {}}));
    QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
    QCOMPARE(db().schemaVersion(), 99);
    QVERIFY(db().keepsLedger());
    QCOMPARE(countOf(db(), "select count(*) from ledger_entries"), qint64(0));
    // A server's database outlives the fixture, and one left at 99 would not be brought up to date
    // by later opens, so the real version is put back.
    QVERIFY(db().execute(db().statements().deleteSchemaVersion()));
    QVERIFY(db().execute(db().statements().insertSchemaVersion(currentSchemaVersion())));
}

void TestSchemaUpgrade::fileCheckTakesEveryVersion_data()
{
    // "change" is SQL run on a current file; "reason" is text the check's answer must contain, or
    // empty where the file must be accepted.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("current") << ""
                             << "";
    QTest::newRow("second version") << "drop table sent_reminders"
                                    << "";
    QTest::newRow("first version")
        << "drop table sent_reminders; drop table ledger_entries; drop table schema_version"
        << "";
    QTest::newRow("first version with a view")
        << "drop table sent_reminders; drop table ledger_entries; drop table schema_version;"
           " create view everyone as select * from khxx"
        << "视图“everyone”";
    QTest::newRow("ledger of another shape")
        << "drop table ledger_entries; create table ledger_entries (entry_number integer)"
        << "数据表 ledger_entries 的结构与墨鸢的不同";
    QTest::newRow("trigger on the ledger")
        << "create trigger rewrite after insert on ledger_entries begin"
           " update ledger_entries set amount_cents = 0; end"
        << "触发器“rewrite”";
    // The version table stays while the ledger is gone, a mix that matches none of the versions.
    QTest::newRow("half a version") << "drop table ledger_entries"
                                    << "缺少数据表 ledger_entries";
}

void TestSchemaUpgrade::fileCheckTakesEveryVersion()
{
    if (engine() != "sqlcipher")
        QSKIP("the file's own check");
    QFETCH(QString, change);
    QFETCH(QString, reason);
    db().close();
    const QString file = QDir(m_fixture->programFolder()).filePath("okdata.db");
    sqlite3* handle = nullptr;
    // Opened without the create flag, so a wrong path fails here instead of giving a new, empty
    // file.
    QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr),
             SQLITE_OK);
    // SQLCipher needs the key before the first statement that reads the file.
    sqlite3_key(handle, TestDatabase::password, int(qstrlen(TestDatabase::password)));
    QCOMPARE(sqlite3_exec(handle, change.toUtf8().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
    int code = SQLITE_OK;
    const QString found = FileSchema::foreignPart(handle, &code);
    // Closed before the checks, since a failing one returns from the test at once.
    sqlite3_close(handle);
    QCOMPARE(code, SQLITE_OK);
    if (reason.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(reason), qPrintable(found));
}

void TestSchemaUpgrade::killedWhileBuildingTheLedgerLeavesNoneOrAll()
{
    // Long enough on each engine for the kills to land inside the ledger's making.
    const int customers = engine() == "sqlcipher" ? 100000 : 20000;
    QVERIFY(m_fixture->addNumberedCustomers(customers));
    const quint32 seed = QRandomGenerator::global()->generate();
    // Printed so that a failing run's kill moments can be drawn again from the same seed.
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    // Returns once the helper has printed "start", so timing and kill delays leave out the
    // process's own start-up.
    auto startBuilder = [&](QProcess& builder) {
        builder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        builder.start(LEDGERBUILDER_PROGRAM, {engine(), m_fixture->programFolder()});
        return builder.waitForReadyRead(30000) && builder.readLine() == "start\n";
    };

    // How long one upgrade takes here, to spread the kills over it.
    reopenAsFirstVersion();
    qint64 upgradeMs = 0;
    {
        QProcess builder;
        QElapsedTimer timer;
        QVERIFY(startBuilder(builder));
        timer.start();
        QVERIFY(builder.waitForFinished(120000));
        // The floor of 20 ms keeps the range of delays below from shrinking to nothing on a fast
        // machine.
        upgradeMs = std::max<qint64>(timer.elapsed(), 20);
        QCOMPARE(builder.readAll(),
                 QStringLiteral("opened %1\n").arg(currentSchemaVersion()).toUtf8());
        qInfo("beginning the ledger of %d customers takes about %lld ms here", customers,
              upgradeMs);
    }

    constexpr int kills = 8;
    int whole = 0;
    int none = 0;
    for (int run = 0; run < kills; ++run) {
        // The first run opens what the timed helper upgraded; later runs open what the run before
        // finished.
        QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
        reopenAsFirstVersion();
        QProcess builder;
        QVERIFY(startBuilder(builder));
        // Delays reach a fifth past the measured time: at 500 ms they run from 0 to 599, so some
        // kills can land after the commit and find the whole ledger.
        QTest::qSleep(int(random.bounded(int(upgradeMs * 6 / 5))));
        ::kill(pid_t(builder.processId()), SIGKILL);
        builder.waitForFinished();
        // A server ends the killed seat's transaction once it sees the connection gone.
        std::unique_ptr<Database> after;
        // Waits up to 100 times 50 ms, about five seconds. It stops at once for the file, when the
        // ledger is visible, or when no other session is still inserting or idle in a transaction.
        // A failed count is -1, not 0, so it keeps waiting.
        for (int wait = 0; wait < 100; ++wait) {
            after = asItIs();
            if (engine() == "sqlcipher" || hasTable(*after, "ledger_entries")
                || countOf(*after, "select count(*) from pg_stat_activity where state like"
                                   " 'idle in transaction%' or (query like 'insert into ledger%'"
                                   " and pid <> pg_backend_pid())")
                       == 0)
                break;
            QTest::qSleep(50);
        }
        const bool hasLedger = hasTable(*after, "ledger_entries");
        const bool hasVersion = hasTable(*after, "schema_version");
        // Both tables come from one transaction, so one without the other would be a half-made
        // upgrade.
        QCOMPARE(hasVersion, hasLedger);
        if (hasLedger) {
            QCOMPARE(countOf(*after, "select count(*) from ledger_entries"), qint64(customers));
            ++whole;
        } else {
            ++none;
        }
        QCOMPARE(countOf(*after, "select count(*) from khxx"), qint64(customers));
        after.reset();
        // The next open finishes the work.
        QVERIFY(db().open(TestDatabase::configuration(engine()), m_fixture->programFolder()));
        QCOMPARE(countOf(db(), "select count(*) from ledger_entries"), qint64(customers));
    }
    qInfo("of %d kills, %d left no ledger and %d the whole one", kills, none, whole);
    // Reached only if every check above passed, so all the kills count as survived and none as
    // lost.
    m_tally.add(QStringLiteral("kill while beginning the ledger (%1)").arg(engine()), kills, kills,
                0);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
