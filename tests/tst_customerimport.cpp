/*
 * Runs customer imports from lists and from other databases into a small test database and
 * compares what was stored and reported. For each engine and test, init opens a new database
 * holding one category and one customer, Old, which the duplicate and rollback tests count on.
 * runImport takes the usual path: the source's header becomes an ImportMapping, CustomerImport
 * reads the rows through it, and the Outcome carries the result, an error text and the report. The
 * stored... helpers then read the tables back as plain strings, so that a whole table is compared
 * at once. Header recognition and the row check are also tested directly, without an import.
 */
#include "HostileFile.h"
#include "ListSource.h"
#include "TestDatabase.h"

#include "db/CustomerWrites.h"
#include "db/DataChanges.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"
#include "db/transfer/CustomerImport.h"
#include "db/transfer/DatabaseSource.h"
#include "db/transfer/ImportLimits.h"
#include "db/transfer/ImportMapping.h"
#include "db/transfer/ImportRowCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed day instead of the real one, since an empty expiry date becomes today and the tests
// compare it with 2026-05-04.
const QDate today(2026, 5, 4);
// row() fills its cells in this order, and tests address cells by these positions: 1 is the host
// name, 2 the phone, 6 the space type, 8 the expiry, 9 the price.
const QStringList gridHeader = {"编号",     "主机名",   "手机",     "QQ/旺旺", "邮箱", "域名",
                                "空间类型", "购买时间", "到期时间", "价格",    "成本", "利润"};

// A row under gridHeader.
QStringList row(const QString& host, const QString& domain = "a.cn",
                const QString& type = "虚拟主机", const QString& expiry = "2027-01-02",
                const QString& price = "300")
{
    // The number and the profit stay empty. The number column maps to no field, and the profit is
    // worked out from price and cost: 300 - 100 gives the 200 that the row checks expect.
    return {"",   host,         "138",  "10001", "x@a.cn", domain,
            type, "2026-01-02", expiry, price,   "100",    ""};
}

// Every customer as "xm|ym|fl|gmrq", in the order of their numbers.
QStringList storedCustomers(Database& db)
{
    QStringList rows;
    // The column gmrq holds the expiry date: for Old it gives 2026-01-01, not the purchase date
    // 2025-01-01. The purchase date is in bz.
    Recordset r = db.query({QStringLiteral("select xm, ym, fl, gmrq from khxx order by bh"), {}});
    // Fields are numbered from 1, in the order of the select list.
    for (; !r.atEnd(); r.next())
        rows << QStringList{r.field(1).toDisplayText(), r.field(2).toDisplayText(),
                            r.field(3).toDisplayText(),
                            r.field(4).toDate().date().toString(Qt::ISODate)}
                    .join(QLatin1Char('|'));
    r.close();
    return rows;
}

// Every entry as "host|kind|amount|cost|customer's host now|voided", in the order written.
QStringList storedEntries(Database& db)
{
    QStringList entries;
    // The left join keeps an entry in the list even if its customer number matches no customer;
    // the fifth part is then empty and the comparison fails. Amounts are in cents.
    Recordset r =
        db.query({QStringLiteral("select e.host_name, e.kind, e.amount_cents, e.cost_cents, k.xm,"
                                 " e.void_reason from ledger_entries e left join khxx k"
                                 " on k.bh = e.customer_number order by e.entry_number"),
                  {}});
    for (; !r.atEnd(); r.next())
        entries << QStringList{r.field(1).toDisplayText(), r.field(2).toDisplayText(),
                               r.field(3).toDisplayText(), r.field(4).toDisplayText(),
                               r.field(5).toDisplayText(), r.field(6).toDisplayText()}
                       .join(QLatin1Char('|'));
    r.close();
    return entries;
}

QStringList storedCategories(Database& db)
{
    QStringList names;
    Recordset r = db.query(db.statements().selectCategories());
    for (; !r.atEnd(); r.next())
        names << r.field(QStringLiteral("fl")).toDisplayText();
    r.close();
    return names;
}

// The default progress function returns true, which lets the import go on; a function that returns
// false cancels it.
CustomerImport::Outcome runImport(
    Database& db, ImportSource& source, ImportChoices choices = {},
    const CustomerImport::Progress& progress = [](int) { return true; })
{
    CustomerImport import(db, source, ImportMapping::fromHeader(source.header()), choices, today);
    return import.run(progress);
}

} // namespace

class TestCustomerImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headersAreRecognised_data();
    void headersAreRecognised();
    void rowsAreChecked_data();
    void rowsAreChecked();

    // These are global data rows, so QtTest runs each test function once per engine, the ones that
    // never touch the database included.
    void initTestCase_data() { TestDatabase::addEngineRows(); }
    void init();
    void importKeepsWhatPassesAndReportsTheRest();
    void skippedRowsAreCountedByReason();
    void duplicatesCanBeImportedAnyway();
    void unknownTypesGoIntoAChosenCategory();
    void cancelOrFailureLeavesTheDatabaseAsItWas_data();
    void cancelOrFailureLeavesTheDatabaseAsItWas();
    void reportIsSavedAsCsv();
    void reportOfAHugeImportStaysSmall();

    void anotherDatabaseWithTooLongAFieldIsRefused_data();
    void anotherDatabaseWithTooLongAFieldIsRefused();
    void anotherDatabaseFileIsCopied();
    void importedCustomersComeWithTheirSale();
    void anotherDatabasesLedgerComesAlong_data();
    void anotherDatabasesLedgerComesAlong();
    void anotherDatabaseThatCannotBeOpened_data();
    void anotherDatabaseThatCannotBeOpened();

private:
    // Replaced by init before each run, so no test sees what another one stored. db() may be used
    // only after that.
    std::unique_ptr<TestDatabase> m_db;
    Database& db() { return m_db->database(); }
};

void TestCustomerImport::headersAreRecognised_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<int>>("fields");
    // The value for a column that feeds no field. As the number column is one of these, the fields
    // lag one behind the columns: column 1 is field 0.
    const int none = ImportMapping::none;
    QTest::newRow("the grid's own headers")
        << gridHeader << QList<int>{none, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("the table's columns")
        << QStringList{"bh", "xm", "dh", "qq", "yx", "ym", "fl", "bz", "gmrq", "dd", "cb", "lr"}
        << QList<int>{none, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Case and outer blanks do not matter, and columns may come in any order. MOBILE has already
    // taken the phone field, so the later tel gets none.
    QTest::newRow("English, any case and blanks")
        << QStringList{" Name ", "MOBILE", "E-Mail", "Domain", "Type", "Expiry Date",
                       "Price",  "cost",   "Profit", "start",  "tel",  "QQ"}
        << QList<int>{0, 1, 3, 4, 5, 7, 8, 9, 10, 6, none, 2};
    // The first header for a field wins: hostname comes after host, and expire after due, so both
    // stay out.
    QTest::newRow("unknown and repeated headers stay out")
        << QStringList{"备注", "host", "hostname", "due", "expire"}
        << QList<int>{none, 0, none, 7, none};
}

void TestCustomerImport::headersAreRecognised()
{
    QFETCH(QStringList, header);
    QFETCH(QList<int>, fields);
    const ImportMapping mapping = ImportMapping::fromHeader(header);
    QList<int> found;
    // Goes by position, so a header that was shifted or swapped shows up as a different list.
    for (int column = 0; column < header.size(); ++column)
        found << mapping.field(column);
    QCOMPARE(found, fields);
}

void TestCustomerImport::rowsAreChecked_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("problem"); // a part of the reasons, or empty for none
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("kept"); // host|phone|price|profit as they would be stored

    // Takes a row that passes and changes a single cell, so that a refusal can come from that cell
    // alone.
    const auto with = [](int column, const QString& text) {
        QStringList cells = row("host1");
        cells[column] = text;
        return cells;
    };
    QTest::newRow("ISO date") << with(8, "2026-12-17") << false << ""
                              << "2026-12-17"
                              << "host1|138|300|200";
    QTest::newRow("slashes, no zeros") << with(8, "2026/1/7") << false << ""
                                       << "2026-01-07"
                                       << "host1|138|300|200";
    QTest::newRow("dots") << with(8, "2026.12.17") << false << ""
                          << "2026-12-17"
                          << "host1|138|300|200";
    QTest::newRow("Chinese") << with(8, "2026年12月7日") << false << ""
                             << "2026-12-07"
                             << "host1|138|300|200";
    QTest::newRow("with a time") << with(8, "2026-12-17 14:30:00") << false << ""
                                 << "2026-12-17"
                                 << "host1|138|300|200";
    // An empty date does not refuse the row. It is filled with today and leaves a note, unlike
    // text that cannot be read as a date.
    QTest::newRow("empty date is today, noted") << with(8, "") << false << "到期时间为空"
                                                << "2026-05-04"
                                                << "host1|138|300|200";
    // A day that does not exist is refused and not carried over into March.
    QTest::newRow("no such day") << with(8, "2026-02-30") << true << "不是日期"
                                 << ""
                                 << "";
    QTest::newRow("words for a date") << with(8, "明年") << true << "不是日期"
                                      << ""
                                      << "";
    QTest::newRow("price in words") << with(9, "面议") << true << "价格“面议”不是数字"
                                    << ""
                                    << "";
    QTest::newRow("price with trailing text") << with(9, "12元") << true << "不是数字"
                                              << ""
                                              << "";
    // The price is kept as text, with its last zero, while the profit is calculated: -12.50 - 100
    // = -112.5.
    QTest::newRow("decimal and negative amounts kept as typed") << with(9, "-12.50") << false << ""
                                                                << "2027-01-02"
                                                                << "host1|138|-12.50|-112.5";
    // The wide blank U+3000 counts as a blank too, so this name is empty.
    QTest::newRow("empty host name") << with(1, " \u3000 ") << true << "主机名为空"
                                     << ""
                                     << "";
    // Blanks go from the middle of the host name as well, while the phone keeps even its outer
    // ones.
    QTest::newRow("host name loses its blanks as on the add page, others kept")
        <<
        [] {
            QStringList cells = row(" my host ");
            cells[2] = " 138 ";
            return cells;
        }()
        << false << ""
        << "2027-01-02"
        << "myhost| 138 |300|200";
    QTest::newRow("too many cells")
        << (row("host1") << "extra") << true << "本行有 13 个字段，标题行有 12 个"
        << ""
        << "";
    // The number of cells is compared with the header's 12, so a short row is refused even though
    // its host name is there.
    QTest::newRow("too few cells")
        << row("host1").mid(0, 5) << true << "本行有 5 个字段，标题行有 12 个"
        << ""
        << "";
    QTest::newRow("new space type is noted, not refused")
        << with(6, "云主机") << false << "新的空间类型“云主机”，导入时新建"
        << "2027-01-02"
        << "host1|138|300|200";
}

void TestCustomerImport::rowsAreChecked()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, refused);
    QFETCH(QString, problem);
    QFETCH(QString, expiry);
    QFETCH(QString, kept);
    // Just one space type is known to the check, which makes 云主机 in the last data row a new one.
    const ImportRowCheck check(ImportMapping::fromHeader(gridHeader), int(gridHeader.size()),
                               {QStringLiteral("虚拟主机")}, {}, today);
    // Position 2 is the first row after the header line, as in a file.
    const CheckedRow checked = check.check({2, cells});
    QCOMPARE(checked.refused(), refused);
    // An empty problem asks for no remark at all, notes included; otherwise one matching part of
    // the reasons is enough.
    if (problem.isEmpty())
        QVERIFY2(checked.problems.isEmpty(), qPrintable(checked.reasons()));
    else
        QVERIFY2(checked.reasons().contains(problem), qPrintable(checked.reasons()));
    // The data rows give no customer values for refused rows, so there is nothing to compare for
    // them.
    if (!refused) {
        const CustomerRecord& c = checked.customer;
        QCOMPARE(c.expiry.toString(Qt::ISODate), expiry);
        QCOMPARE(QStringList({c.hostName, c.phone, c.price, c.profit}).join('|'), kept);
    }
}

void TestCustomerImport::init()
{
    QFETCH_GLOBAL(QString, engine);
    // Asked before anything is opened: an engine that this machine cannot offer skips the test
    // instead of failing it.
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->open(engine), qPrintable(m_db->error()));
    QVERIFY(db().execute(db().statements().insertCategory(QStringLiteral("虚拟主机"))));
    CustomerRecord existing;
    existing.hostName = QStringLiteral("Old");
    existing.domain = QStringLiteral("old.cn");
    existing.category = QStringLiteral("虚拟主机");
    existing.purchaseDate = QDate(2025, 1, 1);
    existing.expiry = QDate(2026, 1, 1);
    // Inserted by the plain statement, which makes no ledger entry. Tests that list the entries
    // therefore find nothing for Old.
    QVERIFY(db().execute(db().statements().insertCustomer(existing)));
}

void TestCustomerImport::importKeepsWhatPassesAndReportsTheRest()
{
    ListSource source(gridHeader,
                      {row("host1"), row(" OLD", " OLD.cn "), // the existing customer
                       row("host2", "b.cn", "云主机"), row("host1", "A.CN"), // line 2 again
                       row("host3", "c.cn", "虚拟主机", "someday"), row("host4").mid(0, 3)});
    // Has to exist before the import runs, as a spy records only what is emitted after it was
    // connected.
    QSignalSpy announced(&db().changes(), &DataChanges::customersImported);
    const CustomerImport::Outcome outcome = runImport(db(), source);

    QCOMPARE(outcome.result, CustomerImport::Result::Imported);
    // Once, after the commit, with the count.
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.first().first().toLongLong(), 2);
    QCOMPARE(storedCustomers(db()),
             QStringList({"Old|old.cn|虚拟主机|2026-01-01", "host1|a.cn|虚拟主机|2027-01-02",
                          "host2|b.cn|云主机|2027-01-02"}));
    QCOMPARE(storedCategories(db()), QStringList({"虚拟主机", "云主机"}));
    const ImportReport& report = outcome.report;
    QCOMPARE(report.imported, 2);
    QCOMPARE(report.skipped, 4);
    // Line 2 went in without a remark: it is counted, not listed.
    QCOMPARE(report.importedWithoutNote, 1);
    QCOMPARE(report.createdCategories, QStringList{"云主机"});
    QStringList lines;
    for (const ImportReport::Line& line : report.lines)
        lines << QStringLiteral("%1 %2 %3").arg(line.position).arg(line.imported).arg(line.reason);
    QCOMPARE(lines,
             QStringList({"3 0 与列表中的客户重复（主机名和域名相同）",
                          "4 1 新的空间类型“云主机”，导入时新建",
                          "5 0 与第 2 行重复（主机名和域名相同）", "6 0 到期时间“someday”不是日期",
                          "7 0 本行有 3 个字段，标题行有 12 个"}));
}

void TestCustomerImport::skippedRowsAreCountedByReason()
{
    // Six of the seven rows are skipped: two repeat h1, two have no name, one is in the list
    // already and one has a bad price. The second nameless row also has a bad date and a bad
    // price, so the counts add up to 8, which calls for the closing remark.
    ListSource source(gridHeader,
                      {row("h1"), row("H1 "), row(" h1", " A.cn"), row(""),
                       row("", "b.cn", "虚拟主机", "someday", "面议"), row("old", "old.cn"),
                       row("h2", "c.cn", "虚拟主机", "2027-01-02", "面议")});
    const CustomerImport::Outcome outcome = runImport(db(), source);
    QCOMPARE(outcome.report.skipped, 6);
    QCOMPARE(outcome.report.skipSummary(),
             QStringList({"2 行与前面的行重复（主机名和域名相同）", "2 行主机名为空",
                          "1 行到期时间不是日期", "2 行价格不是数字",
                          "1 行与列表中的客户重复（主机名和域名相同）",
                          "（有的行不止一个原因，所以上面的行数加起来多于跳过的 6 行。）"}));
    // Notes on rows that went in are no reasons to skip.
    ListSource fine(gridHeader, {row("h3", "d.cn", "新类型", "")});
    const CustomerImport::Outcome noted = runImport(db(), fine);
    QCOMPARE(noted.report.imported, 1);
    QCOMPARE(noted.report.skipSummary(), QStringList());
}

void TestCustomerImport::duplicatesCanBeImportedAnyway()
{
    // Old repeats the stored customer and the third row repeats the second; all three go in, which
    // makes four customers with Old.
    ListSource source(gridHeader, {row("old", "old.cn"), row("n"), row("N ", "a.cn")});
    ImportChoices choices;
    choices.importDuplicates = true;
    const CustomerImport::Outcome outcome = runImport(db(), source, choices);
    QCOMPARE(outcome.report.imported, 3);
    QCOMPARE(storedCustomers(db()).size(), 4);
    QVERIFY(outcome.report.lines[1].imported);
    QCOMPARE(outcome.report.lines[1].reason, QStringLiteral("与第 3 行重复（主机名和域名相同）"));
}

void TestCustomerImport::unknownTypesGoIntoAChosenCategory()
{
    ListSource source(gridHeader, {row("h1", "a.cn", "云主机")});
    // Categories that the source lists although none of its rows uses them.
    source.extra = {QStringLiteral("独立服务器")};
    ImportChoices choices;
    // With a target set, the row's 云主机 is stored under 虚拟主机, and the unused category of the source
    // is not made either.
    choices.unknownTypeTarget = QStringLiteral("虚拟主机");
    const CustomerImport::Outcome outcome = runImport(db(), source, choices);
    QCOMPARE(outcome.result, CustomerImport::Result::Imported);
    QCOMPARE(storedCustomers(db()).last(), QStringLiteral("h1|a.cn|虚拟主机|2027-01-02"));
    // Nothing new is made when the user chose where new types go.
    QCOMPARE(storedCategories(db()), QStringList{"虚拟主机"});

    // Created otherwise, the source's categories without customers included.
    ListSource again(gridHeader, {row("h2", "a.cn", "云主机")});
    again.extra = {QStringLiteral("独立服务器")};
    // The default choices create both, the source's own list first and then the type met in the
    // rows.
    QCOMPARE(runImport(db(), again).report.createdCategories,
             QStringList({"独立服务器", "云主机"}));
    QCOMPARE(storedCategories(db()), QStringList({"虚拟主机", "独立服务器", "云主机"}));
}

void TestCustomerImport::cancelOrFailureLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<int>("cancelAt");  // the progress call that cancels, -1 none
    QTest::addColumn<int>("failAfter"); // rows before the source fails, -1 never
    QTest::addColumn<CustomerImport::Result>("result");
    // Counts calls: the first two return true and the third returns false.
    QTest::newRow("cancel halfway") << 3 << -1 << CustomerImport::Result::Cancelled;
    // Here 1000 is not a count of calls but the progress value, in thousandths, at which the
    // function says no. Even then everything has to be undone.
    QTest::newRow("cancel at the very end") << 1000 << -1 << CustomerImport::Result::Cancelled;
    QTest::newRow("source fails halfway") << -1 << 700 << CustomerImport::Result::Failed;
}

void TestCustomerImport::cancelOrFailureLeavesTheDatabaseAsItWas()
{
    QFETCH(int, cancelAt);
    QFETCH(int, failAfter);
    QFETCH(CustomerImport::Result, result);
    QList<QStringList> rows;
    // Every second row has a new space type, so an import that stops on the way can have
    // categories to undo as well as customers.
    for (int i = 0; i < 1500; ++i)
        rows << row(QStringLiteral("h%1").arg(i), "a.cn", i % 2 ? "新类型" : "虚拟主机");
    ListSource source(gridHeader, rows);
    source.failAfter = failAfter;
    source.extra = {QStringLiteral("空类型")};
    int calls = 0;
    QSignalSpy announced(&db().changes(), &DataChanges::customersChanged);
    const CustomerImport::Outcome outcome = runImport(db(), source, {}, [&](int permille) {
        ++calls;
        return cancelAt < 0 || (cancelAt == 1000 ? permille < 1000 : calls < cancelAt);
    });
    QCOMPARE(outcome.result, result);
    // A change that was rolled back must not be announced, or listeners would reload for nothing.
    QCOMPARE(announced.size(), 0);
    if (result == CustomerImport::Result::Failed)
        QVERIFY2(outcome.error.contains("文件读到一半出错") && outcome.error.contains("没有导入"),
                 qPrintable(outcome.error));
    // Rows that had been read before the stop do not count as imported, since none of them stayed.
    QCOMPARE(outcome.report.imported, 0);
    QCOMPARE(storedCustomers(db()), QStringList{"Old|old.cn|虚拟主机|2026-01-01"});
    QCOMPARE(storedCategories(db()), QStringList{"虚拟主机"});
    QCOMPARE(storedEntries(db()), QStringList());
    // The connection is usable afterwards: no transaction was left open.
    QVERIFY(db().execute(db().statements().insertCategory(QStringLiteral("之后"))));
}

void TestCustomerImport::reportIsSavedAsCsv()
{
    ListSource source(gridHeader, {row("h,1"), row(""), row("h2"), row("h3", "a.cn", "新")});
    const CustomerImport::Outcome outcome = runImport(db(), source);
    QTemporaryDir folder;
    const QString path = folder.filePath("报告.csv");
    QCOMPARE(outcome.report.saveCsv(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Checked on the raw bytes, because fromUtf8 drops the byte order mark and the text compared
    // below no longer shows it.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes),
             QStringLiteral("行号,主机名,结果,说明\r\n3,,跳过,主机名为空\r\n"
                            "5,h3,已导入,新的空间类型“新”，导入时新建\r\n"
                            ",,,已导入 3 位客户，跳过 1 行。新建空间类型：新。\r\n"
                            ",,,1 行主机名为空\r\n"
                            ",,,另有 2 行已导入，没有需要说明的，不逐行列出。\r\n"));
    // saveCsv answers with an empty string on success and an error text otherwise; it does not
    // make missing folders.
    QCOMPARE(outcome.report.saveCsv(folder.filePath("no/such/folder/r.csv")).isEmpty(), false);
}

void TestCustomerImport::reportOfAHugeImportStaysSmall()
{
    // Rows without a remark, then more rows to report than a report lists, with cells as long
    // as a cell may be.
    const QString longest(ImportLimits::longestCell, u'长');
    QList<QStringList> rows;
    for (int i = 0; i < 200; ++i)
        rows << row(QStringLiteral("h%1").arg(i));
    // The long text goes into the expiry cell, so each of these rows has two reasons: no host name
    // and no date.
    for (int i = 0; i < ImportReport::mostLines + 500; ++i)
        rows << row(QString(), "a.cn", "虚拟主机", longest);
    ListSource source(gridHeader, rows);
    const CustomerImport::Outcome outcome = runImport(db(), source);
    const ImportReport& report = outcome.report;
    QCOMPARE(report.imported, 200);
    QCOMPARE(report.skipped, ImportReport::mostLines + 500);
    QCOMPARE(report.importedWithoutNote, 200);
    QCOMPARE(report.unlisted, 500);
    QCOMPARE(report.lines.size(), ImportReport::mostLines);
    QCOMPARE(report.lines.first().position, 202);
    qsizetype characters = 0;
    for (const ImportReport::Line& line : report.lines)
        characters += line.hostName.size() + line.reason.size();
    // Quoting each cell in full would take 10000 lines times 32767 characters, over 300 million.
    // The limit leaves about 400 a line, so reasons have to shorten what they quote.
    QVERIFY2(characters < 4 * 1000 * 1000, qPrintable(QString::number(characters)));
    QVERIFY(report.lines.first().reason.contains(QStringLiteral("主机名为空")));
    // The reasons count every skipped row, also those beyond the report's lines.
    QCOMPARE(report.skipSummary(),
             QStringList({"10500 行主机名为空", "10500 行到期时间不是日期",
                          "（有的行不止一个原因，所以上面的行数加起来多于跳过的 10500 行。）"}));

    QTemporaryDir folder;
    const QString path = folder.filePath("报告.csv");
    QCOMPARE(report.saveCsv(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(
        QString::fromUtf8(file.readAll())
            .endsWith(QStringLiteral(",,,另有 200 行已导入，没有需要说明的，不逐行列出。\r\n"
                                     ",,,另有 500 行跳过或有提示，报告只列出前 10000 行。\r\n")));
}

void TestCustomerImport::anotherDatabaseWithTooLongAFieldIsRefused_data()
{
    // The number of the field as ImportMapping counts them: 0 is the host name, 8 the price.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("title");
    QTest::newRow("host name") << 0 << "主机名";
    QTest::newRow("price") << 8 << "价格";
}

void TestCustomerImport::anotherDatabaseWithTooLongAFieldIsRefused()
{
    QFETCH(int, field);
    QFETCH(QString, title);
    QFETCH_GLOBAL(QString, engine);
    // The list itself, read as another database through a connection of its own: a customer
    // fine, then one with a field the add page could not hold, then one fine again.
    CustomerRecord c;
    c.hostName = QStringLiteral("好");
    c.domain = QStringLiteral("a.cn");
    c.category = QStringLiteral("虚拟主机");
    c.purchaseDate = c.expiry = QDate(2026, 1, 2);
    c.price = QStringLiteral("好");
    QVERIFY(db().execute(db().statements().insertCustomer(c)));
    // One character more than a cell may have, the shortest length that is refused.
    const QString tooLong(ImportLimits::longestCell + 1, u'长');
    (field == 0 ? c.hostName : c.price) = tooLong;
    QVERIFY(db().execute(db().statements().insertCustomer(c)));
    c.hostName = c.price = QStringLiteral("好");
    QVERIFY(db().execute(db().statements().insertCustomer(c)));
    qint64 tooLongNumber = 0;
    {
        // The customer that is too long was added last but one, so its number is one below the
        // highest.
        Recordset r = db().query({QStringLiteral("select max(bh) - 1 from khxx"), {}});
        tooLongNumber = r.field(1).toCount();
        r.close();
    }

    QString error;
    // The source opens its own connection: through ODBC for PostgreSQL, otherwise from the
    // database file with its password.
    std::unique_ptr<DatabaseSource> source =
        engine == QLatin1String("postgresql")
            ? DatabaseSource::openOdbc(TestDatabase::configuration(engine).connection, &error)
            : DatabaseSource::openFile(db().embeddedFile(), TestDatabase::password, QString(),
                                       &error);
    QVERIFY2(source, qPrintable(error));
    QVERIFY(source->rewind());
    QVERIFY(source->next()); // the customer already in the list
    const std::optional<SourceRow> fine = source->next();
    QVERIFY(fine);
    QCOMPARE(fine->cells.value(0), QStringLiteral("好"));
    // next() returns nothing at the end and on an error alike; error() tells the two apart. The
    // message counts Old as the first customer, so the long one is the third.
    QVERIFY(!source->next());
    QVERIFY2(
        source->error().contains(QStringLiteral("第 3 位客户（编号 %1）的“%2”超过 32767 个字符")
                                     .arg(tooLongNumber)
                                     .arg(title)),
        qPrintable(source->error()));

    // An import of it brings in nothing.
    const qint64 before = storedCustomers(db()).size();
    QCOMPARE(runImport(db(), *source).result, CustomerImport::Result::Failed);
    QCOMPARE(storedCustomers(db()).size(), before);
}

void TestCustomerImport::anotherDatabaseFileIsCopied()
{
    TestDatabase other;
    QVERIFY2(other.open(QStringLiteral("sqlcipher")), qPrintable(other.error()));
    Database& o = other.database();
    // The last category has no customer and has to be copied all the same.
    for (const char* name : {"虚拟主机", "云主机", "没人用"})
        QVERIFY(o.execute(o.statements().insertCategory(QString::fromUtf8(name))));
    CustomerRecord c;
    c.hostName = QStringLiteral("远方");
    // Text that looks like a formula has to arrive unchanged.
    c.phone = QStringLiteral("=1+1");
    c.domain = QStringLiteral("far.cn");
    c.category = QStringLiteral("云主机");
    c.purchaseDate = QDate(2020, 2, 29);
    c.expiry = QDate(2030, 12, 31);
    c.price = QStringLiteral("12.50");
    c.cost = QStringLiteral("2");
    c.profit = QStringLiteral("10.5");
    QVERIFY(o.execute(o.statements().insertCustomer(c)));
    // Differs from the stored Old only in case, so it is skipped as a duplicate and one customer
    // is imported.
    c.hostName = QStringLiteral("old");
    c.domain = QStringLiteral("OLD.cn");
    QVERIFY(o.execute(o.statements().insertCustomer(c)));
    const QString file = o.embeddedFile();
    // The path is read first, then the database is closed, so that the import opens a file no
    // longer in use here.
    o.close();

    QString error;
    std::unique_ptr<DatabaseSource> source =
        DatabaseSource::openFile(file, TestDatabase::password, QString(), &error);
    QVERIFY2(source, qPrintable(error));
    const CustomerImport::Outcome outcome = runImport(db(), *source);
    QCOMPARE(outcome.result, CustomerImport::Result::Imported);
    QCOMPARE(outcome.report.imported, 1);
    QCOMPARE(outcome.report.skipped, 1);
    QCOMPARE(storedCategories(db()), QStringList({"虚拟主机", "云主机", "没人用"}));
    Recordset r = db().query(
        {QStringLiteral("select * from khxx where xm = ?"), {Value::text(QStringLiteral("远方"))}});
    QVERIFY(!r.atEnd());
    QCOMPARE(r.field("dh").toDisplayText(), QStringLiteral("=1+1"));
    // Price and profit come over as the texts they were, 12.50 with its last zero.
    QCOMPARE(r.field("dd").toDisplayText(), QStringLiteral("12.50"));
    QCOMPARE(r.field("lr").toDisplayText(), QStringLiteral("10.5"));
    QCOMPARE(r.field("bz").toDate().date(), QDate(2020, 2, 29));
    QCOMPARE(r.field("gmrq").toDate().date(), QDate(2030, 12, 31));
    r.close();
}

void TestCustomerImport::importedCustomersComeWithTheirSale()
{
    // The amounts become cents: 300 turns into 30000, and 99.9 into 9990 although it has one
    // decimal.
    ListSource source(gridHeader, {row("host1"), row(" OLD", " OLD.cn "),
                                   row("host2", "b.cn", "虚拟主机", "2027-01-02", "99.9")});
    QSignalSpy ledgerChanged(&db().changes(), &DataChanges::ledgerChanged);
    QCOMPARE(runImport(db(), source).result, CustomerImport::Result::Imported);
    // The existing customer skipped as a duplicate gets nothing.
    QCOMPARE(storedEntries(db()), QStringList({"host1|purchase|30000|10000|host1|",
                                               "host2|purchase|9990|10000|host2|"}));
    // One signal for the whole import, not one for each sale.
    QCOMPARE(ledgerChanged.size(), 1);
}

void TestCustomerImport::anotherDatabasesLedgerComesAlong_data()
{
    QTest::addColumn<bool>("olderFile");
    QTest::addColumn<QStringList>("entries");
    // The voided payment comes along with the reason it was voided for. Without a ledger in the
    // file, a sale is made from the customer's price and cost: 12.50 and 2 become 1250 and 200.
    QTest::newRow("file with its ledger")
        << false
        << QStringList({"远方|purchase|1250|200|远方|", "远方|renewal|9900|500|远方|",
                        "远方|payment|100|0|远方|录错"});
    QTest::newRow("older file without one")
        << true << QStringList({"远方|purchase|1250|200|远方|"});
}

void TestCustomerImport::anotherDatabasesLedgerComesAlong()
{
    QFETCH(bool, olderFile);
    TestDatabase other;
    QVERIFY2(other.open(QStringLiteral("sqlcipher")), qPrintable(other.error()));
    Database& o = other.database();
    // A customer deleted there first, so that the numbers differ between the two databases.
    CustomerRecord c;
    c.hostName = QStringLiteral("gone");
    QVERIFY(o.execute(o.statements().insertCustomer(c)));
    QVERIFY(o.execute({QStringLiteral("delete from khxx"), {}}));
    c.hostName = QStringLiteral("远方");
    c.domain = QStringLiteral("far.cn");
    c.category = QStringLiteral("虚拟主机");
    c.purchaseDate = QDate(2020, 2, 29);
    c.expiry = QDate(2030, 12, 31);
    c.price = QStringLiteral("12.50");
    c.cost = QStringLiteral("2");
    // Unlike the plain insert statement, this also writes the purchase entry that heads the
    // expected list.
    QVERIFY(CustomerWrites(o).add(c));
    const qint64 there = o.count({QStringLiteral("select max(bh) from khxx"), {}}).value_or(0);
    LedgerEntry renewal =
        customerEntries::renewal(c, c.expiry, c.expiry.addYears(1), QDate(2030, 12, 1), 9900, 500);
    // The entry has to carry the number this customer has in the other database, which was read
    // back after the insert.
    renewal.customerNumber = there;
    QVERIFY(Ledger(o).append(renewal));
    // Copied from the renewal, so it belongs to the same customer; only the kind and the amounts
    // differ.
    LedgerEntry payment = renewal;
    payment.kind = LedgerEntry::Kind::Payment;
    payment.amountCents = 100;
    payment.costCents = 0;
    // If the append fails this is 0, and the outcome compared on the next line shows it.
    const qint64 voided = Ledger(o).append(payment).value_or(0);
    QCOMPARE(Ledger(o).voidEntry(voided, QStringLiteral("录错")), Ledger::VoidOutcome::Voided);
    // Done last, after the entries are written and while the database is still open, so that a
    // ledger which existed is gone from the file.
    if (olderFile)
        QVERIFY(other.makeFirstVersion());
    const QString file = o.embeddedFile();
    o.close();

    QString error;
    std::unique_ptr<DatabaseSource> source =
        DatabaseSource::openFile(file, TestDatabase::password, QString(), &error);
    QVERIFY2(source, qPrintable(error));
    QCOMPARE(runImport(db(), *source).result, CustomerImport::Result::Imported);
    QTEST(storedEntries(db()), "entries");
}

void TestCustomerImport::anotherDatabaseThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("which"); // "missing", "wrong key", "itself", or a hostile kind
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing"
                                  << "找不到数据库文件";
    QTest::newRow("wrong password") << "wrong key"
                                    << "密码不对";
    QTest::newRow("the open database") << "itself"
                                       << "不能导入到它自己";
    // Reading the file would run what it defines, or read columns that it computes.
    for (const char* kind : {"trigger", "extra table", "other columns"})
        QTest::newRow(kind) << QString::fromLatin1(kind)
                            << hostileFile::reasonFor(QString::fromLatin1(kind));
}

void TestCustomerImport::anotherDatabaseThatCannotBeOpened()
{
    QFETCH(QString, which);
    QFETCH(QString, message);
    TestDatabase other;
    QVERIFY2(other.open(QStringLiteral("sqlcipher")), qPrintable(other.error()));
    const QString file = other.database().embeddedFile();
    // Closed before the file is changed or opened again below.
    other.database().close();
    // statementsFor gives an empty string for the kinds that need no change to the file, so those
    // keep the database as it was made.
    if (hostileFile::statementsFor(which)[0] != '\0')
        QVERIFY(hostileFile::make(which, file, TestDatabase::password));
    const QString path = which == "missing" ? file + QStringLiteral(".gone") : file;
    QString error;
    // One call serves all cases: a wrong password, or the file's own path as the database that is
    // already open, is passed just where the case asks for it.
    const auto source =
        DatabaseSource::openFile(path, which == "wrong key" ? "nope" : TestDatabase::password,
                                 which == "itself" ? file : QString(), &error);
    QVERIFY(!source);
    QVERIFY2(error.contains(message), qPrintable(error));
    // A missing file is never made by looking for it.
    QCOMPARE(QFile::exists(path), which != "missing");
}

// No test here needs a window, so this main does without a GUI application and can run where there
// is no display.
QTEST_GUILESS_MAIN(TestCustomerImport)
#include "tst_customerimport.moc"
