// Moving the embedded database onto the test script's PostgreSQL and back: every field arrives
// as stored, numbering continues, a server that holds rows is refused, and Cancel or a failure
// leaves the target as it was. The server's tables are left empty, as the other tests expect.
#include "TestDatabase.h"

#include "db/SchemaSteps.h"
#include "db/migration/CopyCheck.h"
#include "db/migration/LocalMigration.h"
#include "db/migration/ServerMigration.h"
#include "db/odbc/OdbcConnectionString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMigration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toServerAndBackKeepsEveryField();
    void changeOnTheServerIsNamed_data();
    void changeOnTheServerIsNamed();
    void missingTablesAreMadeFromTheSchema();
    void serverHoldingRowsIsRefused();
    void cancelLeavesTheTargetAsItWas_data();
    void cancelLeavesTheTargetAsItWas();
    void backToLocalKeepsTheOldFile();
    void passwordNeverShows_data();
    void passwordNeverShows();

private:
    bool needServer();
    Database& local() { return m_local->database(); }
    Database& server() { return m_server->database(); }
    QString connection() const
    {
        return TestDatabase::configuration(QStringLiteral("postgresql")).connection;
    }
    // Writes a row as the engine takes it, numbers and all, bypassing the program's checks.
    void addRow(Database& db, const QList<Value>& row);
    bool tablesExist();
    void recreateTables();

    std::unique_ptr<TestDatabase> m_local;
    std::unique_ptr<TestDatabase> m_server;
};

namespace {

const QString longText = QString(100000, QChar(u'长'));

// The texts that break naive copies: quotes of both kinds, a statement terminator, emoji
// (outside the 16-bit range), right-to-left text with its marks, control characters, the
// wildcards, and one of 100,000 characters.
const QStringList hostileTexts = {
    QStringLiteral("O'Brien \"引号\"; drop table khxx; --"),
    QStringLiteral("表情😀👨‍👩‍👧 rocket🚀"),
    QStringLiteral("\u202Eمرحبا بالعالم\u202C עברית"),
    QStringLiteral("行一\r\n行二\t制表\\反斜杠"),
    QStringLiteral("100% _通配_ [x]"),
    QStringLiteral("   前后空格   "),
    longText,
};

const QString customerColumns = QStringLiteral("bh, xm, dh, qq, yx, ym, fl, bz, gmrq, dd, cb, lr");
const QString ledgerColumns = QStringLiteral(
    "entry_number, customer_number, kind, received_on, amount_cents, cost_cents, period_from,"
    " period_to, space_type, host_name, domain, note, from_customer_list, voided_at, void_reason,"
    " voided_by, written_by, written_at");

// Every row of every table, in number order, each value as the program shows it (a date with
// its time of day) and NULL marked apart from the empty text: what two databases must agree on.
QStringList everyField(Database& db)
{
    QStringList rows;
    const std::pair<QString, int> tables[] = {
        {QStringLiteral("select bh, fl from lb order by bh"), 2},
        {QStringLiteral("select %1 from khxx order by bh").arg(customerColumns), 12},
        {QStringLiteral("select %1 from ledger_entries order by entry_number").arg(ledgerColumns),
         18}};
    for (const auto& [sql, columns] : tables) {
        for (Recordset result = db.query({sql, {}}); !result.atEnd(); result.next()) {
            QStringList cells;
            for (int column = 1; column <= columns; ++column) {
                const Value value = result.field(column);
                cells << (result.storedValue(column).isNull() ? QStringLiteral("<NULL>")
                          : value.type() == Value::Type::Date
                              ? value.dateValue().toString(Qt::ISODate)
                              : value.toDisplayText());
            }
            rows << cells.join(QChar(0x1e));
        }
    }
    return rows;
}

// An entry of the ledger as the engine takes it, its number and all.
QList<Value> entryRow(qint64 number, const QString& note, const Value& voidedAt = Value())
{
    const Value none;
    return {Value::integer(number),
            Value::integer(10),
            Value::text(QStringLiteral("adjustment")),
            Value::day(QDate(2024, 2, 29)),
            Value::integer(-1250),
            Value::integer(0),
            none,
            none,
            Value::text(QStringLiteral("虚拟主机")),
            Value::text(note),
            Value::text(note),
            Value::text(note),
            Value::integer(0),
            voidedAt,
            voidedAt.isNull() ? none : Value::text(QStringLiteral("录错了")),
            voidedAt.isNull() ? none : Value::text(QStringLiteral("用户@电脑")),
            Value::text(QStringLiteral("用户@电脑 (postgres)")),
            Value::date(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58)))};
}

Value text(const QString& value) { return Value::text(value); }

} // namespace

void TestMigration::init()
{
    m_local = std::make_unique<TestDatabase>();
    QVERIFY2(m_local->open(QStringLiteral("sqlcipher")), qPrintable(m_local->error()));
    if (!TestDatabase::unavailableReason(QStringLiteral("postgresql")).isEmpty())
        return;
    if (!tablesExist())
        recreateTables();
    m_server = std::make_unique<TestDatabase>();
    QVERIFY2(m_server->open(QStringLiteral("postgresql")), qPrintable(m_server->error()));
}

void TestMigration::cleanup()
{
    if (!TestDatabase::unavailableReason(QStringLiteral("postgresql")).isEmpty())
        return;
    // Whatever a test did to the server, the next one finds both tables there and empty.
    if (!tablesExist())
        recreateTables();
    TestDatabase emptied;
    QVERIFY2(emptied.open(QStringLiteral("postgresql")), qPrintable(emptied.error()));
    m_server.reset();
    m_local.reset();
}

bool TestMigration::needServer()
{
    if (m_server)
        return true;
    QTest::qSkip("MOYUAN_TEST_ODBC is not set: scripts/test starts the server and sets it",
                 __FILE__, __LINE__);
    return false;
}

bool TestMigration::tablesExist()
{
    Database probe;
    return probe.open(TestDatabase::configuration(QStringLiteral("postgresql")), QDir::tempPath());
}

// Moving an empty file makes the tables, empty, as the test script's schema did.
void TestMigration::recreateTables()
{
    TestDatabase empty;
    QVERIFY(empty.open(QStringLiteral("sqlcipher")));
    const MigrationResult made = ServerMigration::migrate(empty.database(), connection(), {});
    QVERIFY2(made.succeeded, qPrintable(made.message));
}

void TestMigration::addRow(Database& db, const QList<Value>& row)
{
    const QString sql =
        row.size() == 18 ? QStringLiteral("insert into ledger_entries (%1) values (%2)")
                               .arg(ledgerColumns, QStringList(18, "?").join(", "))
        : row.size() == 12 ? QStringLiteral("insert into khxx (%1) values "
                                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                 .arg(customerColumns)
                           : QStringLiteral("insert into lb (bh, fl) values (?, ?)");
    QVERIFY2(db.execute({sql, row}), qPrintable(sql));
}

void TestMigration::toServerAndBackKeepsEveryField()
{
    if (!needServer())
        return;
    addRow(local(), {Value::integer(3), text(QStringLiteral("虚拟主机"))});
    addRow(local(), {Value::integer(7), text(hostileTexts[1])});
    qint64 bh = 10;
    for (const QString& hostile : hostileTexts)
        addRow(local(), {Value::integer(bh++), text(hostile), text(hostile), text(hostile),
                         text(hostile), text(hostile), text(hostileTexts[1]),
                         Value::day(QDate(2013, 4, 7)), Value::day(QDate(2030, 12, 31)),
                         text(QStringLiteral("-12.50")), text(QString()), text(hostile)});
    // NULLs everywhere, and a price kept as a number by an old import.
    addRow(local(), {Value::integer(40), text(QStringLiteral("空的")), Value(), Value(), Value(),
                     Value(), Value(), Value(), Value(), Value::integer(88), Value(), Value()});
    // A day an old import stored as words: the program shows it and counts with it as the
    // earliest day; the server's date column cannot hold it, so it arrives as no day, which
    // the program counts with the same way, and the result names it.
    addRow(local(),
           {Value::integer(45), text(QStringLiteral("写着字的日期")), Value(), Value(), Value(),
            Value(), Value(), Value(), text(QStringLiteral("下个月")), Value(), Value(), Value()});
    // The last customer was deleted: its number must never be given out again.
    addRow(local(), {Value::integer(50), text(QStringLiteral("已删除")), Value(), Value(), Value(),
                     Value(), Value(), Value(), Value(), Value(), Value(), Value()});
    QVERIFY(local().execute({QStringLiteral("delete from khxx where bh = 50"), {}}));
    // The ledger: hostile notes, a voided entry with its time, and a last entry deleted, whose
    // number must never be given out again either.
    qint64 entry = 2;
    for (const QString& hostile : hostileTexts)
        addRow(local(), entryRow(entry++, hostile));
    addRow(local(), entryRow(20, QStringLiteral("作废的"),
                             Value::date(QDateTime(QDate(2024, 3, 2), QTime(8, 0, 1)))));
    addRow(local(), entryRow(30, QStringLiteral("删掉的")));
    QVERIFY(local().execute(
        {QStringLiteral("delete from ledger_entries where entry_number = 30"), {}}));
    QVERIFY(local().execute(
        {QStringLiteral("insert into sent_reminders (customer, expiry, step, address, started,"
                        " finished, outcome, reply) values (45, ?, -7, 'a@example.com',"
                        " '2024-03-01 08:00:00', '2024-03-01 08:00:01', 'sent', ?)"),
         {Value::day(QDate(2024, 3, 8)), text(hostileTexts.last())}}));
    const QStringList before = everyField(local());
    QStringList expected = before;
    expected.replaceInStrings(QStringLiteral("\x1e下个月\x1e"), QStringLiteral("\x1e<NULL>\x1e"));
    QVERIFY(expected != before);

    const MigrationResult there = ServerMigration::migrate(local(), connection(), {});
    QVERIFY2(there.succeeded, qPrintable(there.message));
    QCOMPARE(there.customers, 9);
    QCOMPARE(there.categories, 2);
    QCOMPARE(there.entries, 8);
    QVERIFY2(there.message.contains(QStringLiteral("核对无误")), qPrintable(there.message));
    QVERIFY2(there.message.contains(QStringLiteral("第 45 号的到期时间：“下个月”")),
             qPrintable(there.message));
    QCOMPARE(everyField(server()), expected);
    QCOMPARE(everyField(local()), before);
    Recordset longest =
        server().query({QStringLiteral("select xm from khxx where bh = ?"), {Value::integer(16)}});
    QCOMPARE(longest.field(1).textValue(), longText);

    // New customers on the server continue after the highest number the file ever gave.
    QVERIFY(server().execute(
        {QStringLiteral("insert into khxx (xm) values (?)"), {text(QStringLiteral("新客户"))}}));
    QVERIFY(server().execute(
        {QStringLiteral("insert into lb (fl) values (?)"), {text(QStringLiteral("新类型"))}}));
    QCOMPARE(server().count({QStringLiteral("select max(bh) from khxx"), {}}), 51);
    QCOMPARE(server().count({QStringLiteral("select max(bh) from lb"), {}}), 8);
    // So do its entries, after the file's deleted last one.
    QVERIFY(server().execute(
        {QStringLiteral("insert into ledger_entries (customer_number, kind, received_on,"
                        " amount_cents, cost_cents, written_by, written_at)"
                        " values (1, 'payment', ?, 100, 0, 'x', ?)"),
         {Value::day(QDate(2024, 3, 3)), Value::date(QDateTime(QDate(2024, 3, 3), QTime(9, 0)))}}));
    QCOMPARE(server().count({QStringLiteral("select max(entry_number) from ledger_entries"), {}}),
             31);
    const QStringList onServer = everyField(server());

    QTemporaryDir back;
    const MigrationResult home = LocalMigration::migrate(
        connection(), back.path(), QStringLiteral("新钥匙"), QDateTime::currentDateTime(), {});
    QVERIFY2(home.succeeded, qPrintable(home.message));
    Configuration keyed = TestDatabase::configuration(QStringLiteral("sqlcipher"));
    keyed.password = QStringLiteral("新钥匙");
    Database returned;
    QVERIFY2(returned.open(keyed, back.path()), qPrintable(returned.openError()));
    QCOMPARE(everyField(returned), onServer);
    QCOMPARE(everyField(server()), onServer);
    QVERIFY(returned.execute(returned.statements().insertCategory(QStringLiteral("再一个"))));
    QCOMPARE(returned.count({QStringLiteral("select max(bh) from lb"), {}}), 9);
    QCOMPARE(home.entries, 9);
    QCOMPARE(returned.schemaVersion(), currentSchemaVersion());
    // The log of sent reminders went there and came back: nothing it holds goes out twice.
    for (Database* database : {&server(), &returned})
        QCOMPARE(database
                     ->query({QStringLiteral("select reply from sent_reminders where customer = 45"
                                             " and step = -7 and outcome = 'sent'"),
                              {}})
                     .field(1)
                     .textValue(),
                 hostileTexts.last());
}

void TestMigration::changeOnTheServerIsNamed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("difference");
    QTest::newRow("text") << QStringLiteral("update khxx set dh = '13800000001' where bh = 11")
                          << QStringLiteral("核对发现第 11 号客户的“手机”与本来的不一致。");
    QTest::newRow("emoji of the same length")
        << QStringLiteral("update khxx set xm = replace(xm, '😀', '😁') where bh = 11")
        << QStringLiteral("核对发现第 11 号客户的“主机名”与本来的不一致。");
    QTest::newRow("trailing space")
        << QStringLiteral("update khxx set lr = lr || ' ' where bh = 12")
        << QStringLiteral("核对发现第 12 号客户的“利润”与本来的不一致。");
    QTest::newRow("empty text became NULL")
        << QStringLiteral("update khxx set cb = NULL where bh = 11")
        << QStringLiteral("核对发现第 11 号客户的“成本”与本来的不一致。");
    QTest::newRow("NULL became empty text")
        << QStringLiteral("update khxx set yx = '' where bh = 12")
        << QStringLiteral("核对发现第 12 号客户的“邮箱”与本来的不一致。");
    QTest::newRow("day one later")
        << QStringLiteral("update khxx set gmrq = gmrq + 1 where bh = 12")
        << QStringLiteral("核对发现第 12 号客户的“到期时间”与本来的不一致。");
    QTest::newRow("day lost") << QStringLiteral("update khxx set bz = NULL where bh = 11")
                              << QStringLiteral("核对发现第 11 号客户的“购买时间”与本来的不一致。");
    QTest::newRow("category") << QStringLiteral("update lb set fl = '虚拟主机 ' where bh = 3")
                              << QStringLiteral(
                                     "核对发现第 3 号空间类型的“空间类型”与本来的不一致。");
    QTest::newRow("row missing")
        << QStringLiteral("delete from khxx where bh = 12")
        << QStringLiteral("核对发现客户编号不一致：本来是第 12 号，迁移后是第 13 号。");
    QTest::newRow("entry's amount")
        << QStringLiteral("update ledger_entries set amount_cents = amount_cents + 1"
                          " where entry_number = 2")
        << QStringLiteral("核对发现第 2 号账目的“金额”与本来的不一致。");
    QTest::newRow("entry written a second later")
        << QStringLiteral("update ledger_entries set written_at = written_at + interval '1 second'"
                          " where entry_number = 3")
        << QStringLiteral("核对发现第 3 号账目的“记录时间”与本来的不一致。");
    QTest::newRow("entry voided")
        << QStringLiteral("update ledger_entries set voided_at = now() where entry_number = 2")
        << QStringLiteral("核对发现第 2 号账目的“作废时间”与本来的不一致。");
    QTest::newRow("last row missing")
        << QStringLiteral("delete from khxx where bh = 13")
        << QStringLiteral("核对发现客户数目不一致：本来有 3 个，迁移后有 2 个。");
}

// The check reads from the server only a digest per row; a change to any one field of a row
// that digest covers must still be found, and named as the field-by-field check names it.
void TestMigration::changeOnTheServerIsNamed()
{
    if (!needServer())
        return;
    QFETCH(QString, change);
    QFETCH(QString, difference);
    addRow(local(), {Value::integer(3), text(QStringLiteral("虚拟主机"))});
    addRow(local(),
           {Value::integer(11), text(hostileTexts[1]), text(hostileTexts[3]), text(hostileTexts[2]),
            text(hostileTexts[4]), text(hostileTexts[0]), text(QStringLiteral("虚拟主机")),
            Value::day(QDate(2013, 4, 7)), Value::day(QDate(2030, 12, 31)),
            text(QStringLiteral("-12.50")), text(QString()), text(hostileTexts[5])});
    addRow(local(), {Value::integer(12), text(QStringLiteral("李四")), Value(), Value(), Value(),
                     Value(), Value(), Value(), Value::day(QDate(1999, 12, 31)), Value::integer(88),
                     Value(), text(QStringLiteral("30"))});
    addRow(local(), {Value::integer(13), text(QStringLiteral("王五")), Value(), Value(), Value(),
                     Value(), Value(), Value(), Value(), Value(), Value(), Value()});
    addRow(local(), entryRow(2, hostileTexts[1]));
    addRow(local(), entryRow(3, hostileTexts[3]));
    const MigrationResult there = ServerMigration::migrate(local(), connection(), {});
    QVERIFY2(there.succeeded, qPrintable(there.message));
    CopyCheck unchanged(local(), server());
    QVERIFY2(unchanged.matches(0, 8, {}), qPrintable(unchanged.difference()));

    QVERIFY2(server().execute({change, {}}), qPrintable(change));
    CopyCheck check(local(), server());
    QVERIFY(!check.matches(0, 8, {}));
    QVERIFY(!check.cancelled());
    QCOMPARE(check.difference(), difference);
}

void TestMigration::missingTablesAreMadeFromTheSchema()
{
    if (!needServer())
        return;
    addRow(local(), {Value::integer(1), text(QStringLiteral("虚拟主机"))});
    addRow(local(), {Value::integer(5), text(QStringLiteral("甲")), text(QStringLiteral("1")),
                     Value(), Value(), Value(), text(QStringLiteral("虚拟主机")),
                     Value::day(QDate(2013, 4, 7)), Value(), Value(), Value(), Value()});
    QVERIFY(server().execute({QStringLiteral("drop table lb"), {}}));
    QVERIFY(server().execute({QStringLiteral("drop table khxx"), {}}));
    m_server.reset();
    QVERIFY(!tablesExist());

    const MigrationResult tested = ServerMigration::testConnection(connection());
    QVERIFY(tested.succeeded);
    QVERIFY2(tested.message.contains(QStringLiteral("迁移时会建立")), qPrintable(tested.message));
    const MigrationResult result = ServerMigration::migrate(local(), connection(), {});
    QVERIFY2(result.succeeded, qPrintable(result.message));
    m_server = std::make_unique<TestDatabase>();
    QVERIFY(m_server->database().open(TestDatabase::configuration("postgresql"), QDir::tempPath()));
    QCOMPARE(everyField(server()), everyField(local()));
    // The dates are real dates on the server, as the schema file declares them.
    QCOMPARE(server().count({QStringLiteral("select count(*) from khxx where bz = date "
                                            "'2013-04-07'"),
                             {}}),
             1);
}

void TestMigration::serverHoldingRowsIsRefused()
{
    if (!needServer())
        return;
    addRow(local(), {Value::integer(1), text(QStringLiteral("本地"))});
    addRow(server(), {Value::integer(99), text(QStringLiteral("服务器上已有"))});
    const QStringList serverBefore = everyField(server());

    const MigrationResult tested = ServerMigration::testConnection(connection());
    QVERIFY(!tested.succeeded);
    const MigrationResult result = ServerMigration::migrate(local(), connection(), {});
    QVERIFY(!result.succeeded);
    QCOMPARE(result.message, tested.message);
    QVERIFY2(result.message.contains(QStringLiteral("数据表 lb 已有 1 行")),
             qPrintable(result.message));
    QCOMPARE(everyField(server()), serverBefore);
}

void TestMigration::cancelLeavesTheTargetAsItWas_data()
{
    QTest::addColumn<int>("stopAtCall");
    QTest::addColumn<bool>("withoutTables");
    // 1200 customers: the copy reports after each 500, the check after each 500 read.
    QTest::newRow("while copying") << 1 << false;
    QTest::newRow("while checking") << 5 << false;
    QTest::newRow("tables still to be made") << 2 << true;
}

void TestMigration::cancelLeavesTheTargetAsItWas()
{
    if (!needServer())
        return;
    QFETCH(int, stopAtCall);
    QFETCH(bool, withoutTables);
    addRow(local(), {Value::integer(1), text(QStringLiteral("虚拟主机"))});
    QVERIFY(local().inTransaction([&] {
        for (int i = 1; i <= 1200; ++i)
            addRow(local(), {Value::integer(i), text(QStringLiteral("客户%1").arg(i)), Value(),
                             Value(), Value(), Value(), text(QStringLiteral("虚拟主机")), Value(),
                             Value::day(QDate(2030, 1, 1)), Value(), Value(), Value()});
        return true;
    }));
    if (withoutTables) {
        QVERIFY(server().execute({QStringLiteral("drop table khxx"), {}}));
        QVERIFY(server().execute({QStringLiteral("drop table lb"), {}}));
    }
    const QStringList localBefore = everyField(local());

    int calls = 0;
    qint64 lastDone = -1;
    const MigrationResult result =
        ServerMigration::migrate(local(), connection(), [&](qint64 done, qint64 total) {
            [&] { QVERIFY(done > lastDone && done <= total && total == 2 * 1201); }();
            lastDone = done;
            return ++calls < stopAtCall;
        });
    QVERIFY(result.cancelled);
    QVERIFY(!result.succeeded);
    QCOMPARE(calls, stopAtCall);
    QVERIFY2(result.message.contains(QStringLiteral("保持原样")), qPrintable(result.message));
    QCOMPARE(tablesExist(), !withoutTables);
    if (!withoutTables) {
        QCOMPARE(server().count({QStringLiteral("select count(*) from khxx"), {}}), 0);
        QCOMPARE(server().count({QStringLiteral("select count(*) from lb"), {}}), 0);
    }
    QCOMPARE(everyField(local()), localBefore);
}

void TestMigration::backToLocalKeepsTheOldFile()
{
    if (!needServer())
        return;
    // More rows than one insert into the new file takes.
    QVERIFY(server().inTransaction([&] {
        for (int bh = 4; bh < 1204; ++bh)
            addRow(server(), {Value::integer(bh), text(QStringLiteral("服务器的客户%1").arg(bh)),
                              Value(), Value(), Value(), Value(), Value(), Value(),
                              Value::day(QDate(2031, 5, 6)), Value(), Value(), Value()});
        return true;
    }));
    addRow(local(), {Value::integer(1), text(QStringLiteral("旧文件的客户")), Value(), Value(),
                     Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
    const QString folder = m_local->programFolder();
    const QStringList oldRows = everyField(local());
    local().close();
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 30, 5));

    const MigrationResult result = LocalMigration::migrate(
        connection(), folder, QString::fromLatin1(TestDatabase::password), now, {});
    QVERIFY2(result.succeeded, qPrintable(result.message));
    const QString kept = QDir(folder).filePath(QStringLiteral("okdata-迁回前-20261217-093005.db"));
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(kept)), qPrintable(result.message));
    // Nothing of the build is left beside the files.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);

    Database reopened;
    QVERIFY(reopened.open(TestDatabase::configuration(QStringLiteral("sqlcipher")), folder));
    QCOMPARE(everyField(reopened), everyField(server()));
    reopened.close();
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("okdata.db"))));
    QVERIFY(QFile::rename(kept, QDir(folder).filePath(QStringLiteral("okdata.db"))));
    QVERIFY(reopened.open(TestDatabase::configuration(QStringLiteral("sqlcipher")), folder));
    QCOMPARE(everyField(reopened), oldRows);
}

void TestMigration::passwordNeverShows_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Uid=u;"
                              "Pwd=Secr3t-pw"
                           << "Secr3t-pw";
    QTest::newRow("braced, with ; and }")
        << "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;PASSWORD={a;b}}c};Uid=u"
        << "a;b}c";
    QTest::newRow("no such driver") << "Driver={没有这个驱动};Pwd=zz-Only-Here-zz;Server=x"
                                    << "zz-Only-Here-zz";
}

void TestMigration::passwordNeverShows()
{
    QFETCH(QString, connection);
    QFETCH(QString, password);
    // The test of the hiding itself: a diagnostic that quotes the whole string.
    QVERIFY(!hidePassword(QStringLiteral("failed: ") + connection, connection).contains(password));
    for (const MigrationResult& result :
         {ServerMigration::testConnection(connection), LocalMigration::testConnection(connection),
          ServerMigration::migrate(local(), connection, {})}) {
        QVERIFY(!result.succeeded);
        QVERIFY(!result.message.isEmpty());
        QVERIFY2(!result.message.contains(password), qPrintable(result.message));
    }
}

QTEST_GUILESS_MAIN(TestMigration)
#include "tst_migration.moc"
