// The statistics window in the real program: opened from its toolbar entry, it shows the
// figures of all customers or of the space type chosen, counts the customers whose price
// cannot be read and opens them on the add/modify page; a failed read changes nothing shown.
// Its income tabs show what the ledger holds, follow each change of it while open, and print
// and export like the other tables.
#include "UserInput.h"
#include "WindowFixture.h"

#include "db/ledger/Ledger.h"
#include "db/renewals/Renewal.h"
#include "form/MainForm.h"
#include "statistics/StatisticsCharts.h"
#include "statistics/StatisticsWindow.h"
#include "widgets/GridControl.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

// Each test gets a program of its own with the same three customers, works the statistics window
// through clicks and keys, and compares grids, summary and files with figures that can be worked
// out from init(). In the grids row 0 is the caption row, so the data starts at row 1.
class TestStatisticsWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, and cleanup() after it, so that no test sees customers or
    // ledger entries written by another.
    void init();
    void cleanup();

    void figuresOfAllCustomersAndOfOneSpaceType();
    void unreadablePriceOpensTheCustomer();
    void failedReadKeepsWhatIsShown();
    void tableOnViewExportsAndPrintsWithItsTitle();
    void incomeTabsFollowTheLedger();
    void renewalRateAndIncomeExportOfOneSpaceType();
    void renewalIsThisMonthsIncomeTheSameDay();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    // Opens the window from the toolbar, as a user does.
    StatisticsWindow* openStatistics();
    // Sets the scope by arrow keys, one step at a time. On the way the window also shows the
    // scopes in between.
    void chooseScope(StatisticsWindow* window, const QString& scope);
    // Appends an entry through the open window's ledger, as the writers of money do.
    void writeEntry(qint64 customer, LedgerEntry::Kind kind, const QDate& received, qint64 cents,
                    qint64 costCents, const QString& spaceType, const QDate& periodFrom = {},
                    const QDate& periodTo = {});
    template <typename T> T* child(StatisticsWindow* window, const char* name)
    {
        // Looked up by object name. A missing widget ends the whole run, so callers use the
        // pointer without checking it.
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        if (!found)
            qFatal("no %s in the statistics window", name);
        return found;
    }

    std::unique_ptr<WindowFixture> m_fixture;
    // The numbers the database gave to 甲, 乙 and 丙 in init(); a number above 0 means the customer
    // was stored.
    qint64 m_first = 0;
    qint64 m_unreadable = 0;
    qint64 m_third = 0;
};

void TestStatisticsWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // Today is 5 March 2008 on the fixture's clock.
    Database& db = m_fixture->database();
    // The space types are needed by the scope list, which offers them after the entry for all
    // customers.
    QVERIFY(db.execute(db.statements().insertCategory("虚拟主机")));
    QVERIFY(db.execute(db.statements().insertCategory("独立主机")));
    // What is not set here keeps the fixture's values. In the expected figures these show as price
    // 12.5, cost 10, profit 2.5 and a purchase in 2013.
    CustomerRecord first = WindowFixture::customer("甲", "虚拟主机", QDate(2008, 6, 1));
    first.purchaseDate = QDate(2007, 6, 1);
    CustomerRecord second = WindowFixture::customer("乙", "独立主机", QDate(2008, 3, 20));
    // Not a number, so this customer counts as one head and adds nothing to the price totals,
    // while its cost of 10 and profit of 2.5 are still summed.
    second.price = "面议";
    CustomerRecord third = WindowFixture::customer("丙", "独立主机", QDate(2008, 3, 31));
    // Written in full-width digits and expected to be read as 100.
    third.price = "１００";
    third.cost = "60";
    third.profit = "40";
    m_first = m_fixture->addCustomer(first);
    m_unreadable = m_fixture->addCustomer(second);
    m_third = m_fixture->addCustomer(third);
    QVERIFY(m_first > 0 && m_third > 0);
    // Last, so that the program starts with all three customers already stored.
    m_fixture->openShown();
}

void TestStatisticsWindow::cleanup()
{
    // A dialog that came up unexpectedly, or an expected one that never did, fails the test even
    // if all its comparisons held.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

StatisticsWindow* TestStatisticsWindow::openStatistics()
{
    userInput::clickToolbarEntry(form().工具条1, form().工具条1统计);
    // The window is a child of the main window and outlives its closing: pointers to it and its
    // widgets can still be used after it has been opened a second time.
    auto* window = m_fixture->window().findChild<StatisticsWindow*>("统计窗口");
    if (!window || !QTest::qWaitForWindowExposed(window))
        qFatal("the statistics window did not show");
    return window;
}

void TestStatisticsWindow::chooseScope(StatisticsWindow* window, const QString& scope)
{
    // With the keyboard on the closed list, which raises the selection event.
    auto* chooser = child<QComboBox>(window, "统计窗口范围");
    chooser->setFocus();
    // The index is -1 if the text is not in the list. The check then leaves only this helper, and
    // the calling test runs on marked as failed.
    const int index = chooser->findText(scope);
    QVERIFY(index >= 0);
    // Only one of the two loops does anything. Each ends solely when the index is reached, so this
    // helper is of no use where the window is expected to go back to the old scope.
    while (chooser->currentIndex() > index)
        QTest::keyClick(chooser, Qt::Key_Up);
    while (chooser->currentIndex() < index)
        QTest::keyClick(chooser, Qt::Key_Down);
}

void TestStatisticsWindow::writeEntry(qint64 customer, LedgerEntry::Kind kind,
                                      const QDate& received, qint64 cents, qint64 costCents,
                                      const QString& spaceType, const QDate& periodFrom,
                                      const QDate& periodTo)
{
    // Amounts are whole cents, 10000 being 100.00. A refund is given as a positive amount, and its
    // kind makes it count as a deduction.
    LedgerEntry entry;
    entry.customerNumber = customer;
    entry.kind = kind;
    entry.receivedOn = received;
    entry.amountCents = cents;
    entry.costCents = costCents;
    entry.spaceType = spaceType;
    entry.periodFrom = periodFrom;
    entry.periodTo = periodTo;
    // Uses the database of the running window and not a second connection, as the program itself
    // does when money is recorded.
    QVERIFY(Ledger(m_fixture->window().database()).append(entry));
}

void TestStatisticsWindow::figuresOfAllCustomersAndOfOneSpaceType()
{
    StatisticsWindow* window = openStatistics();
    auto* chooser = child<QComboBox>(window, "统计窗口范围");
    // All customers plus the two space types.
    QCOMPARE(chooser->count(), 3);
    QCOMPARE(chooser->itemText(0), QString("全部客户"));
    QCOMPARE(chooser->itemText(2), QString("独立主机"));
    auto* summary = child<QLabel>(window, "统计窗口摘要");
    // The price total is 12.5 + 100, with 乙 left out as unreadable; cost is 10 + 10 + 60 and
    // profit 2.5 + 2.5 + 40. All three terms end within twelve months of 5 March 2008, so the
    // renewals come to the same price total.
    QVERIFY2(summary->text().contains("全部客户：客户 3 位，价格合计 112.5，成本合计 80，利润合计 "
                                      "45；未来12个月到期 3 位，续费价格合计 112.5。"),
             qPrintable(summary->text()));
    QVERIFY(summary->text().contains("1 位客户的价格无法识别"));

    auto* types = child<GridControl>(window, "统计窗口空间类型表格");
    // The 2 counts 乙 too, though the price of 100 comes from 丙 alone.
    QCOMPARE(userInput::gridRowTexts(types, 1),
             QStringList({"独立主机", "2", "100", "70", "42.5"}));
    QCOMPARE(userInput::gridRowTexts(types, 2),
             QStringList({"虚拟主机", "1", "12.5", "10", "2.5"}));
    QCOMPARE(userInput::gridRowTexts(types, 3), QStringList({"合计", "3", "112.5", "80", "45"}));
    auto* years = child<GridControl>(window, "统计窗口年份表格");
    // Captions, 2007, 2013 and the total; years without a purchase have no row.
    QCOMPARE(years->rowCount(), 4);
    QCOMPARE(userInput::gridRowTexts(years, 1), QStringList({"2007年", "1", "12.5", "10", "2.5"}));

    chooseScope(window, "独立主机");
    QVERIFY2(summary->text().contains("独立主机：客户 2 位，价格合计 100，"),
             qPrintable(summary->text()));
    // Captions, the one space type and the total: types outside the scope disappear instead of
    // showing zeros.
    QCOMPARE(types->rowCount(), 3);
    QCOMPARE(userInput::gridRowTexts(types, 2), QStringList({"合计", "2", "100", "70", "42.5"}));
    // The renewals of March 2008, from today on: both customers of the space type.
    auto* due = child<GridControl>(window, "统计窗口续费表格");
    // Captions, twelve months and the total. Unlike the purchase years, months with nothing due
    // are kept.
    QCOMPARE(due->rowCount(), 14);
    // The terms end on the 20th and the 31st, both after today. Only 丙 has a price that can be
    // added.
    QCOMPARE(userInput::gridRowTexts(due, 1), QStringList({"2008年3月", "2", "100"}));
    QCOMPARE(userInput::gridRowTexts(due, 13), QStringList({"合计", "2", "100"}));
    const QChart* chart = child<QChartView>(window, "统计窗口续费图表")->chart();
    // value(0) gives null if the chart has no series, which the next check reports instead of
    // crashing.
    const auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().value(0)->count(), 12);
    // The first bar is the current month, the same as row 1 of the table.
    QCOMPARE(bars->barSets().value(0)->at(0), 100.0);

    // Opened again, the window reads afresh and keeps the space type chosen.
    m_fixture->addCustomer(WindowFixture::customer("丁", "独立主机", QDate(2009, 1, 1)));
    window->close();
    openStatistics();
    QCOMPARE(chooser->currentText(), QString("独立主机"));
    // 丙 and 乙 with 丁 added: price 100 + 12.5, cost 70 + 10, profit 42.5 + 2.5. The totals happen
    // to equal those of all customers earlier, so the check of the chooser above is what tells the
    // two scopes apart.
    QCOMPARE(userInput::gridRowTexts(types, 2), QStringList({"合计", "3", "112.5", "80", "45"}));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestStatisticsWindow::unreadablePriceOpensTheCustomer()
{
    StatisticsWindow* window = openStatistics();
    auto* tabs = child<QTabWidget>(window, "统计窗口表格页");
    // The caption carries the number of customers listed on the tab.
    QCOMPARE(tabs->tabText(4), QString("无法识别（1）"));
    tabs->setCurrentIndex(4);
    auto* list = child<GridControl>(window, "统计窗口无法识别表格");
    // The customer's number, the name and which field could not be read.
    QCOMPARE(userInput::gridRowTexts(list, 1),
             QStringList({QString::number(m_unreadable), "乙", "价格"}));

    userInput::doubleClickRow(list, 1);
    // The double click goes through to the main window, which turns to the add/modify page with
    // this customer loaded.
    QCOMPARE(form().选择夹1->currentWidget(), form().增修界面);
    QCOMPARE(form().姓名编辑框->text(), QString("乙"));
    // The text is shown as it was stored, so that the user can correct it.
    QCOMPARE(form().价格编辑框->text(), QString("面议"));
}

void TestStatisticsWindow::failedReadKeepsWhatIsShown()
{
    StatisticsWindow* window = openStatistics();
    auto* types = child<GridControl>(window, "统计窗口空间类型表格");
    auto* summary = child<QLabel>(window, "统计窗口摘要");
    const QString shown = summary->text();
    // Closed under the open window, so the next reading has to fail.
    m_fixture->window().database().close();

    auto* chooser = child<QComboBox>(window, "统计窗口范围");
    chooser->setFocus();
    // A single key press instead of chooseScope(): the list goes back to the old scope after the
    // failure, and the helper's loop would never reach its index.
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes()[0].text, QString("数据库读取错误，请重新进行相关操作！"));
    // The list has to return to the scope whose figures are still on view, or heading and numbers
    // would disagree.
    QCOMPARE(chooser->currentText(), QString("全部客户"));
    QCOMPARE(summary->text(), shown);
    QCOMPARE(userInput::gridRowTexts(types, 3), QStringList({"合计", "3", "112.5", "80", "45"}));
}

void TestStatisticsWindow::tableOnViewExportsAndPrintsWithItsTitle()
{
    StatisticsWindow* window = openStatistics();
    chooseScope(window, "独立主机");
    child<QTabWidget>(window, "统计窗口表格页")->setCurrentIndex(1);
    const QString title = "客户统计（独立主机，按购买年份）";

    const QString csv = QDir(m_fixture->programFolder()).filePath("年份.csv");
    // The answer is set before the click, because the file dialog opens while the click is being
    // handled.
    m_fixture->dialogs.expectSaveFile(csv);
    QTest::mouseClick(child<QPushButton>(window, "统计窗口导出"), Qt::LeftButton);
    // The name proposed ends in .xlsx and carries the title. The name chosen ends in .csv, and the
    // file written is comma-separated text.
    QVERIFY(m_fixture->dialogs.boxes().value(0).choices.value(0).endsWith("/" + title + ".xlsx"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends its lines with CR LF. Both customers
    // of the space type were bought in 2013, so one year and the total are left.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "购买年份,客户数,价格合计,成本合计,利润合计\r\n"
                                        "2013年,2,100,70,42.5\r\n"
                                        "合计,2,100,70,42.5\r\n"));

    const QString pdf = QDir(m_fixture->programFolder()).filePath("年份.pdf");
    m_fixture->printerChooser.outputFile = pdf;
    QTest::mouseClick(child<QPushButton>(window, "统计窗口打印"), Qt::LeftButton);
    QProcess pdftotext;
    // Needs the pdftotext program on the machine; if it cannot be started, the wait below fails.
    pdftotext.start("pdftotext", {pdf, "-"});
    QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
    QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The extracted text breaks lines and columns as the page layout does, so all blanks are taken
    // out. The cells 2013年, 2 and 100 then run together as 2013年2100.
    printed.remove(QRegularExpression("\\s"));
    QVERIFY2(printed.contains(title + "购买年份客户数价格合计成本合计利润合计2013年2100"),
             qPrintable(printed));
}

void TestStatisticsWindow::incomeTabsFollowTheLedger()
{
    // As the first building of the ledger makes it from the customer list.
    LedgerEntry fromList;
    // Filled in by hand because writeEntry() does not set fromCustomerList. The kind keeps its
    // default, which the table counts as a new purchase.
    fromList.customerNumber = m_first;
    fromList.receivedOn = QDate(2007, 6, 1);
    fromList.amountCents = 1250;
    fromList.costCents = 1000;
    fromList.spaceType = "虚拟主机";
    // This flag is what the summary's sentence about purchases added from the customer list
    // counts.
    fromList.fromCustomerList = true;
    QVERIFY(Ledger(m_fixture->window().database()).append(fromList));
    StatisticsWindow* window = openStatistics();
    auto* tabs = child<QTabWidget>(window, "统计窗口表格页");
    QStringList captions;
    for (int tab = 0; tab < tabs->count(); ++tab)
        captions << tabs->tabText(tab);
    QCOMPARE(captions,
             (QStringList{"按空间类型", "按购买年份", "按购买月份", "未来12个月到期",
                          "无法识别（1）", "按月收入", "按年收入", "按空间类型收入", "续费率"}));
    auto* months = child<GridControl>(window, "统计窗口按月收入表格");
    QCOMPARE(userInput::gridRowTexts(months, 0),
             QStringList({"收款月份", "新购笔数", "新购（元）", "续费笔数", "续费（元）",
                          "收款/退款/调整（元）", "收入（元）", "成本（元）", "利润（元）"}));
    // Today's month on top though nothing came in yet.
    QCOMPARE(userInput::gridRowTexts(months, 1),
             QStringList({"2008年3月", "0", "0.00", "0", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // Directly below March 2008: months without any entry between the two are not listed.
    QCOMPARE(
        userInput::gridRowTexts(months, 2),
        QStringList({"2007年6月", "1", "12.50", "0", "0.00", "0.00", "12.50", "10.00", "2.50"}));
    auto* years = child<GridControl>(window, "统计窗口按年收入表格");
    QCOMPARE(userInput::gridRowTexts(years, 1).mid(0, 7),
             QStringList({"2008年", "0", "0.00", "0", "0.00", "0.00", "0.00"}));

    // Money written while the window is open shows in today's month at once, the voided entry
    // nowhere but in the count above the tables.
    writeEntry(m_third, LedgerEntry::Kind::Renewal, QDate(2008, 3, 5), 10000, 6000, "独立主机",
               QDate(2008, 3, 31), QDate(2009, 3, 31));
    // The refund of 500 cents appears as -5.00: income 100 - 5 = 95, and less the cost of 60 a
    // profit of 35.
    writeEntry(m_third, LedgerEntry::Kind::Refund, QDate(2008, 3, 5), 500, 0, "独立主机");
    // Waits for the window to catch up, since the change may reach it only through the event loop.
    QTRY_COMPARE(
        userInput::gridRowTexts(months, 1),
        QStringList({"2008年3月", "0", "0.00", "1", "100.00", "-5.00", "95.00", "60.00", "35.00"}));
    Ledger ledger(m_fixture->window().database());
    const auto entries = ledger.entriesOf(m_third);
    QVERIFY(entries && entries->size() == 2);
    // Entries come in the order they were written, so the last one is the refund. Voided, it
    // leaves the sums, and the month's income returns to 100.00.
    QCOMPARE(ledger.voidEntry(entries->last().number, "记错了"), Ledger::VoidOutcome::Voided);
    QTRY_COMPARE(userInput::gridRowTexts(months, 1).value(6), QString("100.00"));
    auto* summary = child<QLabel>(window, "统计窗口摘要");
    QVERIFY2(summary->text().contains("账目：本月收入 100.00 元（新购 0.00 元，续费 100.00 元），"
                                      "利润 40.00 元；本年收入 100.00 元，利润 40.00 元。"
                                      "1 笔新购是建立账目时按客户列表的购买时间和价格补记的。"
                                      "1 笔已作废的账目不计入。"),
             qPrintable(summary->text()));
    auto* types = child<GridControl>(window, "统计窗口空间类型收入表格");
    QCOMPARE(userInput::gridRowTexts(types, 1).value(0), QString("独立主机"));
    // Takes the caption and the last three columns, income, cost and profit: 100 + 12.50, 60 + 10
    // and 40 + 2.50. The columns between them are not checked here.
    QCOMPARE(userInput::gridRowTexts(types, 3).mid(0, 1) + userInput::gridRowTexts(types, 3).mid(6),
             QStringList({"合计", "112.50", "70.00", "42.50"}));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestStatisticsWindow::renewalRateAndIncomeExportOfOneSpaceType()
{
    // 甲 renewed early, 乙's service runs out later this month, 丙's ran out in February.
    writeEntry(m_first, LedgerEntry::Kind::Purchase, QDate(2007, 1, 15), 1250, 1000, "虚拟主机",
               QDate(2007, 1, 15), QDate(2008, 1, 15));
    // Paid five days before the old period ends and starting where it ends, so it counts as the
    // renewal of the service due on 15 January.
    writeEntry(m_first, LedgerEntry::Kind::Renewal, QDate(2008, 1, 10), 1250, 1000, "虚拟主机",
               QDate(2008, 1, 15), QDate(2009, 1, 15));
    writeEntry(m_unreadable, LedgerEntry::Kind::Purchase, QDate(2007, 3, 20), 0, 0, "独立主机",
               QDate(2007, 3, 20), QDate(2008, 3, 20));
    writeEntry(m_third, LedgerEntry::Kind::Purchase, QDate(2007, 2, 10), 10000, 6000, "独立主机",
               QDate(2007, 2, 10), QDate(2008, 2, 10));
    StatisticsWindow* window = openStatistics();
    auto* rates = child<GridControl>(window, "统计窗口续费率表格");
    // Captions, twelve months and the total.
    QCOMPARE(rates->rowCount(), 14);
    // The service runs until the 20th and today is the 5th, so it is still open: a dash stands for
    // the rate, as nothing has been decided yet.
    QCOMPARE(userInput::gridRowTexts(rates, 1),
             QStringList({"2008年3月", "1", "0", "0", "0", "1", "—"}));
    // The period ended on 10 February with no renewal after it: one lost out of one, 0.0%.
    QCOMPARE(userInput::gridRowTexts(rates, 2),
             QStringList({"2008年2月", "1", "0", "0", "1", "0", "0.0%"}));
    QCOMPARE(userInput::gridRowTexts(rates, 3),
             QStringList({"2008年1月", "1", "1", "0", "0", "0", "100.0%"}));
    // Twelve months counted back from March 2008, the current month included.
    QCOMPARE(userInput::gridRowTexts(rates, 12).value(0), QString("2007年4月"));
    // One renewed and one lost make 1 / 2 = 50.0%. The open one is among the 3 due but stays out
    // of the rate.
    QCOMPARE(userInput::gridRowTexts(rates, 13),
             QStringList({"合计", "3", "1", "0", "1", "1", "50.0%"}));

    chooseScope(window, "独立主机");
    // Without 甲, one lost and one open remain, so the rate is 0 / 1: a zero, not a dash.
    QCOMPARE(userInput::gridRowTexts(rates, 13),
             QStringList({"合计", "2", "0", "0", "1", "1", "0.0%"}));
    // Export takes the table on view, here the one by month of income.
    child<QTabWidget>(window, "统计窗口表格页")->setCurrentIndex(5);
    const QString csv = QDir(m_fixture->programFolder()).filePath("按月.csv");
    m_fixture->dialogs.expectSaveFile(csv);
    QTest::mouseClick(child<QPushButton>(window, "统计窗口导出"), Qt::LeftButton);
    // Income tables are titled differently from the customer tables, and the scope and tab are
    // again part of the name.
    QVERIFY(m_fixture->dialogs.boxes().value(0).choices.value(0).endsWith(
        "/收入统计（独立主机，按月收入）.xlsx"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 甲's entries are left out by the scope. The purchase of March 2007 counts as one though its
    // amount is 0, and the current month is there without any entry.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "收款月份,新购笔数,新购（元）,续费笔数,续费（元）,"
                                        "收款/退款/调整（元）,收入（元）,成本（元）,利润（元）\r\n"
                                        "2008年3月,0,0.00,0,0.00,0.00,0.00,0.00,0.00\r\n"
                                        "2007年3月,1,0.00,0,0.00,0.00,0.00,0.00,0.00\r\n"
                                        "2007年2月,1,100.00,0,0.00,0.00,100.00,60.00,40.00\r\n"
                                        "合计,2,100.00,0,0.00,0.00,100.00,60.00,40.00\r\n"));
}

void TestStatisticsWindow::renewalIsThisMonthsIncomeTheSameDay()
{
    StatisticsWindow* window = openStatistics();
    auto* months = child<GridControl>(window, "统计窗口按月收入表格");
    auto* summary = child<QLabel>(window, "统计窗口摘要");
    // The starting point: nothing has been received this month before the renewal is made.
    QVERIFY(summary->text().contains("账目：本月收入 0.00 元"));

    // 丙 renewed for its own price, １００, and cost, 60, on the fixture's today.
    Database& db = m_fixture->window().database();
    // Read back from the database, so that the renewal works on the customer as stored, number
    // included.
    const CustomerRecord third =
        Customers::record(db.query(db.statements().selectCustomer(m_third)));
    // Price and cost are left empty in the payment, so the customer's own are used; the full-width
    // price must arrive in the ledger as 100.00.
    const auto renewed =
        Renewal::renew(db, {third}, RenewalTerm(), RenewalPayment{QDate(2008, 3, 5), {}, {}});
    // Checks both that the renewal succeeded and that exactly one customer was renewed.
    QVERIFY(renewed && renewed->size() == 1);
    QTRY_COMPARE(
        userInput::gridRowTexts(months, 1),
        QStringList({"2008年3月", "0", "0.00", "1", "100.00", "0.00", "100.00", "60.00", "40.00"}));
    // Compared without waiting: once the table has changed, the summary has to show the same
    // state.
    QVERIFY2(summary->text().contains("账目：本月收入 100.00 元（新购 0.00 元，续费 100.00 元），"
                                      "利润 40.00 元；本年收入 100.00 元，利润 40.00 元。"),
             qPrintable(summary->text()));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

// Real widgets are shown and clicked, so a full QApplication is needed.
QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
