// The 到期提醒 window in the real main window: the spans list the right customers with their
// days left and the renewal income, renewing writes from the old expiry and every view follows,
// the reminder mail cannot be bent by what a customer's fields hold, and the toolbar counts
// who is due from the start.
#include "ModalAnswers.h"
#include "TestDatabase.h"
#include "WindowFixture.h"
#include "WrittenExpiry.h"

#include "db/ledger/Ledger.h"
#include "os/RenewalSettings.h"
#include "renewals/DueListWindow.h"
#include "renewals/ReminderMail.h"
#include "renewals/RenewDialog.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

// Runs the due list inside the real main window that WindowFixture provides, with the clock
// standing at the constant today. A test stores its customers first, then calls openDueList(),
// which sets the m_window that list() and button() search. Results are read from the widgets, the
// database, the ledger, the clipboard and the dialogs and desktop recorded by the fixture.
class TestDueList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void toolbarCountsWhoIsDue();
    void spansListTheirCustomersWithDaysAndIncome();
    void unreadableExpiryIsNeitherListedNorCounted_data();
    void unreadableExpiryIsNeitherListedNorCounted();
    void greyedDatesShowTheSpanChosen_data();
    void greyedDatesShowTheSpanChosen();
    void printedListCarriesItsSummaryLine();
    void renewingExtendsFromTheOldExpiryAndEveryViewFollows();
    void customerDeletedElsewhereIsNamedAndNotWritten();
    void renewingOneCustomerTakesWhatCameIn();
    void badPaymentIsNamedAndChangesNothing_data();
    void badPaymentIsNamedAndChangesNothing();
    void renewingSeveralTakesEachOnesOwnPrice();
    void reminderMailKeepsEveryValueInItsPlace();
    void withoutAMailProgramTheMailCanBeCopied_data();
    void withoutAMailProgramTheMailCanBeCopied();
    void copiedContactLineIsShown();
    void customerOpensOnTheModifyPage();
    void reminderSubjectIsOneLine_data();
    void reminderSubjectIsOneLine();

private:
    DueListWindow& openDueList();
    // Searches m_window, which is null until openDueList() has run in the same test.
    GridControl* list() { return m_window->findChild<GridControl*>("到期列表表格"); }
    QPushButton* button(const char* name) { return m_window->findChild<QPushButton*>(name); }
    // Takes grid rows, counted from 1, both ends included.
    void selectRows(int first, int last);
    QDate storedExpiry(qint64 bh);

    std::unique_ptr<WindowFixture> m_fixture;
    // Not owned: the window belongs to the main window in m_fixture and goes with it, so init()
    // sets this back to null.
    DueListWindow* m_window = nullptr;
    // Whether the test put its customers on the test server, whose tables outlive it.
    bool m_onServer = false;
};

namespace {

// The expected dates are reckoned from this day: three days left, for instance, means an expiry on
// 20 December 2026.
const QDate today(2026, 12, 17);

// Makes a customer whose expiry lies daysLeft days after today; a negative number gives one
// already expired, so -2 means 15 December 2026. The price is text, because some tests need one
// that is not a number.
CustomerRecord due(const QString& hostName, int daysLeft, const QString& price = "100")
{
    CustomerRecord c = WindowFixture::customer(hostName, "虚拟主机", today.addDays(daysLeft));
    c.price = price;
    return c;
}

} // namespace

void TestDueList::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // The clock is set before a window exists, since the toolbar count is already worked out when
    // the window opens.
    m_fixture->clock.time = QDateTime(today, QTime(9, 0));
    m_window = nullptr;
    m_onServer = false;
}

void TestDueList::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    if (m_onServer) {
        // The window is closed before the column is put back, so that it no longer works on the
        // table being altered. Both steps need the fixture and therefore come before its reset.
        m_fixture->closeWindow();
        QVERIFY(writtenExpiry::restoreColumn(m_fixture->database()));
    }
    m_fixture.reset();
}

DueListWindow& TestDueList::openDueList()
{
    MainWindow& main = m_fixture->openShown();
    // Goes through the toolbar action, as the user would, so every test that opens the list also
    // exercises that entry.
    main.form().工具条1到期提醒->trigger();
    m_window = &main.dueList();
    return *m_window;
}

void TestDueList::selectRows(int first, int last)
{
    GridControl* grid = list();
    // The Select flag below only adds to a selection and clears nothing, so the cursor is moved
    // first, not after the rows have been marked.
    grid->setCursorRow(first);
    // Grid row 1 is model row 0, as the model does not count the heading: selectRows(1, 2) selects
    // the model rows 0 and 1.
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(first - 1, 0), grid->model()->index(last - 1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QDate TestDueList::storedExpiry(qint64 bh)
{
    Database& db = m_fixture->window().database();
    // Reads the stored row rather than a grid, so a view that is merely repainted cannot satisfy a
    // test.
    return db.query(db.statements().selectCustomer(bh)).field("gmrq").toDate().date();
}

void TestDueList::toolbarCountsWhoIsDue()
{
    // Four customers around the limit: the one expired and the one with exactly 7 days left count,
    // while 8 days is too late and the year 100 is not taken for an expiry. That gives the 2
    // expected below.
    m_fixture->addCustomer(due("expired", -3));
    m_fixture->addCustomer(due("urgent", 7));
    m_fixture->addCustomer(due("reminder", 8));
    m_fixture->addCustomer(WindowFixture::customer("unreadable", "虚拟主机", QDate(100, 1, 1)));
    MainWindow& main = m_fixture->openShown();
    QCOMPARE(main.form().工具条1到期提醒->text(), QString("到期提醒(2)"));
    QVERIFY(main.form().工具条1到期提醒->toolTip().startsWith("2 位客户已过期或 7 天内到期。"));
    // No box at start-up: FakeDialogs fails the test on any.
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestDueList::spansListTheirCustomersWithDaysAndIncome()
{
    // Stored in a different order than expected on screen, which shows that the list sorts by days
    // left.
    m_fixture->addCustomer(due("in 40 days", 40, "300"));
    m_fixture->addCustomer(due("in 3 days", 3, "120.5"));
    m_fixture->addCustomer(due("expired", -2, "面议"));
    m_fixture->addCustomer(due("today", 0, "80"));
    DueListWindow& window = openDueList();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The list opens on the 30-day span: today and in 3 days are in it, 40 days is beyond it, and
    // the expired customer belongs to another span.
    QCOMPARE(list()->cellText(1, 3), QString("today"));
    QCOMPARE(list()->cellText(1, 1), QString("0"));
    QCOMPARE(list()->cellText(2, 3), QString("in 3 days"));
    QCOMPARE(list()->cellText(2, 1), QString("3"));
    QCOMPARE(list()->cellText(2, 2), QString("2026年12月20日"));
    // An empty number cell in the third row shows that the list ends after two customers.
    QCOMPARE(list()->cellText(3, 0), QString());
    auto* total = window.findChild<QLabel*>("到期合计标签");
    // 80 and 120.5 make 200.5.
    QCOMPARE(total->text(), QString("共 2 位客户，续费金额合计 200.5 元"));

    auto* span = window.findChild<QComboBox*>("到期范围组合框");
    span->setCurrentIndex(0); // 已过期
    QCOMPARE(list()->cellText(1, 3), QString("expired"));
    QCOMPARE(list()->cellText(1, 1), QString("-2"));
    // A price that is no number adds nothing to the sum, but the customer is still counted and the
    // line says how many prices were left out.
    QCOMPARE(total->text(),
             QString("共 1 位客户，续费金额合计 0 元（1 位客户的价格无法识别，未计入）"));
    span->setCurrentIndex(3); // 90 天内
    // Today and 3 days take the first two rows, so 40 days comes third.
    QCOMPARE(list()->cellText(3, 3), QString("in 40 days"));
}

void TestDueList::unreadableExpiryIsNeitherListedNorCounted_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("stored");
    // Texts that a column may hold although none of them is an expiry the program can read.
    const QList<std::pair<const char*, const char*>> expiries = {
        {"year 100 without its zeros", "100-1-1"},
        {"30 February", "2026-02-30"},
        {"month 13", "2026-13-01"},
        {"a day before Christ", "2026-12-20 BC"},
        {"infinity", "infinity"}};
    // Every engine gets its rows; the test itself skips an engine that is unavailable on this
    // machine.
    for (const QString& engine : TestDatabase::engines()) {
        for (const auto& [name, stored] : expiries)
            QTest::addRow("%s: %s", qPrintable(engine), name) << engine << QString(stored);
    }
}

void TestDueList::unreadableExpiryIsNeitherListedNorCounted()
{
    QFETCH(QString, engine);
    QFETCH(QString, stored);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Set before anything is written, so that cleanup() also restores the column when a later step
    // fails.
    m_onServer = engine != "sqlcipher";
    QCOMPARE(m_fixture->useEngine(engine), QString());
    Database& db = m_fixture->database();
    // Has to come before the insert, which writes a text the date column may not accept;
    // restoreColumn() in cleanup() is the counterpart for a server.
    QVERIFY(writtenExpiry::makeRoomFor(db, stored));
    m_fixture->addCustomer(due("expired", -2, "300"));
    m_fixture->addCustomer(due("soon", 3, "500"));
    // Written as SQL because the fixture's customer() takes a QDate, and that cannot carry a day
    // such as 30 February. The price of 800 would show in a total if the row were counted by
    // mistake.
    QVERIFY(db.execute({"insert into khxx (xm, fl, gmrq, dd) values ('unreadable', '虚拟主机', ?, "
                        "'800')",
                        {Value::text(stored)}}));

    DueListWindow& window = openDueList();
    // The expired customer and the one with 3 days left make two; the unreadable one would make it
    // three.
    QCOMPARE(m_fixture->window().form().工具条1到期提醒->text(), QString("到期提醒(2)"));
    auto* total = window.findChild<QLabel*>("到期合计标签");
    auto* span = window.findChild<QComboBox*>("到期范围组合框");
    const QList<std::pair<int, QString>> spans = {
        {0, "expired"}, {1, "soon"}, {2, "soon"}, {3, "soon"}};
    // Each span must list exactly one customer, with row 2 empty, so the unreadable row may not
    // turn up as expired either. With it the total would read 1100 or 1300 instead of 300 or 500.
    for (const auto& [index, listed] : spans) {
        span->setCurrentIndex(index);
        QCOMPARE(list()->cellText(1, 3), listed);
        QCOMPARE(list()->cellText(2, 3), QString());
        QCOMPARE(
            total->text(),
            QString("共 1 位客户，续费金额合计 %1 元").arg(listed == "expired" ? "300" : "500"));
    }
}

void TestDueList::greyedDatesShowTheSpanChosen_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The expired span has no beginning and ends yesterday, as a customer whose last day is today
    // has not expired yet.
    QTest::newRow("expired") << 0 << "不限"
                             << "2026年12月16日";
    // The last day is today plus the length of the span: 17 December plus 7 days is 24 December.
    QTest::newRow("7 days") << 1 << "2026年12月17日"
                            << "2026年12月24日";
    QTest::newRow("30 days") << 2 << "2026年12月17日"
                             << "2027年1月16日";
    // 14 days to the end of December, 31 in January, 28 in February and 17 in March make 90.
    QTest::newRow("90 days") << 3 << "2026年12月17日"
                             << "2027年3月17日";
}

void TestDueList::greyedDatesShowTheSpanChosen()
{
    QFETCH(int, span);
    DueListWindow& window = openDueList();
    auto* spans = window.findChild<QComboBox*>("到期范围组合框");
    auto* from = window.findChild<QDateEdit*>("到期起始日期框");
    auto* to = window.findChild<QDateEdit*>("到期截止日期框");
    // From another span, so that each is chosen rather than found already there.
    spans->setCurrentIndex(span == 2 ? 3 : 2);
    spans->setCurrentIndex(span);
    // QTEST compares with the column of that name in the current data row.
    QTEST(from->text(), "from");
    QTEST(to->text(), "to");
    QVERIFY(!from->isEnabled() && !to->isEnabled());
    // Dates of one's own start from those of the span.
    spans->setCurrentIndex(4);
    QTEST(from->text(), "from");
    QTEST(to->text(), "to");
    // Only the last span lets the user edit the dates; the values have just been shown to be those
    // of the span left behind.
    QVERIFY(from->isEnabled() && to->isEnabled());
    // Its calendar opens on a month one can pick from, also when 从 is 不限.
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 6, from->height() / 2));
    QCalendarWidget* calendar = from->calendarWidget();
    // The calendar pops up in a window of its own, so the test waits for it instead of checking
    // once.
    QTRY_VERIFY(calendar->isVisible());
    // December 2026 is right for all four rows: three of them start today, and the one without a
    // beginning opens on the current month.
    QCOMPARE(QDate(calendar->yearShown(), calendar->monthShown(), 1), QDate(2026, 12, 1));
    // Closes the popup, which would otherwise keep the mouse and keyboard to itself.
    QTest::keyClick(calendar, Qt::Key_Escape);
}

void TestDueList::printedListCarriesItsSummaryLine()
{
    m_fixture->addCustomer(due("alpha", 3, "300"));
    m_fixture->addCustomer(due("bravo", 5, "500"));
    m_fixture->addCustomer(due("carol", 20, "面议"));
    DueListWindow& window = openDueList();
    const QString pdf = QDir(m_fixture->programFolder()).filePath("due.pdf");
    m_fixture->printerChooser.outputFile = pdf;
    // Prints to the PDF file and returns its text without any white space, so the expected strings
    // do not depend on how the page is laid out. It needs the pdftotext program; if that fails,
    // the empty text fails the comparison that follows.
    const auto printed = [&] {
        // Without this a print that wrote nothing would be judged by the file of the print before.
        QFile::remove(pdf);
        QTest::mouseClick(button("到期打印按钮"), Qt::LeftButton);
        QProcess pdftotext;
        pdftotext.start("pdftotext", {pdf, "-"});
        if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
            return QString();
        return QString::fromUtf8(pdftotext.readAllStandardOutput())
            .remove(QRegularExpression("\\s"));
    };
    QString text = printed();
    // The summary stands between the title and the first column heading. 300 and 500 make 800, and
    // the third customer is counted although the price cannot be added.
    QVERIFY2(text.startsWith("到期提醒列表共3位客户，续费金额合计800元（1位客户的价格无法识别，"
                             "未计入）编号"),
             qPrintable(text));
    // The line follows the list.
    window.findChild<QComboBox*>("到期范围组合框")->setCurrentIndex(1);
    // With 20 days left the third customer falls out of the 7-day span, and the remark about an
    // unreadable price goes too.
    text = printed();
    QVERIFY2(text.startsWith("到期提醒列表共2位客户，续费金额合计800元编号"), qPrintable(text));
}

void TestDueList::renewingExtendsFromTheOldExpiryAndEveryViewFollows()
{
    const qint64 soon = m_fixture->addCustomer(due("soon", 3));
    const qint64 later = m_fixture->addCustomer(due("later", 20));
    openDueList();
    selectRows(1, 2);
    QVERIFY(button("续费按钮")->isEnabled());
    // The answer is set up before the click, because the click does not return until the modal
    // dialog has been closed.
    ModalAnswers<RenewDialog> answers({[](RenewDialog& dialog) {
        dialog.findChild<QComboBox*>("续费期限组合框")->setCurrentIndex(1); // 2 years
        dialog.accept();
    }});
    QTest::mouseClick(button("续费按钮"), Qt::LeftButton);
    QCOMPARE(answers.shown(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("已为 2 位客户续费。"));
    // Counted from the old expiry and not from today: 20 December 2026 becomes 20 December 2028.
    QCOMPARE(storedExpiry(soon), today.addDays(3).addYears(2));
    QCOMPARE(storedExpiry(later), today.addDays(20).addYears(2));
    // Nobody is due within 30 days any more, and the views say so.
    QCOMPARE(list()->cellText(1, 0), QString());
    const MainForm& form = m_fixture->window().form();
    // With nobody due the entry loses its number altogether instead of showing a zero.
    QCOMPARE(form.工具条1到期提醒->text(), QString("到期提醒"));
    GridControl* grid = form.主窗口高级表格;
    QCOMPARE(grid->cellText(1, 8), QString("2028年12月20日"));
    QTreeWidget* log = form.超级列表框1;
    // One log entry for each customer renewed, with the old and the new date.
    QCOMPARE(log->topLevelItemCount(), 2);
    QCOMPARE(log->topLevelItem(0)->text(2), QString("续费 2026年12月20日→2028年12月20日"));
}

void TestDueList::customerDeletedElsewhereIsNamedAndNotWritten()
{
    const qint64 kept = m_fixture->addCustomer(due("kept", 3));
    const qint64 gone = m_fixture->addCustomer(due("gone", 4));
    openDueList();
    selectRows(1, 2);
    Database& db = m_fixture->window().database();
    // Deleted only after the list was read and the rows were selected, so the renewal still starts
    // out with both customers.
    QVERIFY(db.execute(db.statements().deleteCustomer(gone)));
    ModalAnswers<RenewDialog> answers({[](RenewDialog& dialog) { dialog.accept(); }});
    QTest::mouseClick(button("续费按钮"), Qt::LeftButton);
    QCOMPARE(m_fixture->dialogs.boxes().last().text,
             QString("已为 1 位客户续费。\n\n以下 1 位客户没有续费：\ngone：已在其他电脑上删除"));
    // The dialog was accepted as it opened, and its preset term is one year.
    QCOMPARE(storedExpiry(kept), today.addDays(3).addYears(1));
    // The renewal must not bring the deleted customer back as a new row.
    QCOMPARE(db.count(db.statements().countCustomers()), qint64(1));
}

// The dialog starts at the customer's own price and cost and today; what the user types is
// what the ledger gets, the same moment the expiry moves.
void TestDueList::renewingOneCustomerTakesWhatCameIn()
{
    const qint64 soon = m_fixture->addCustomer(due("soon", 3, "300"));
    openDueList();
    selectRows(1, 1);
    // The lambda only collects values, and the checks follow after the click: a failing QCOMPARE
    // inside it would leave the lambda but not the test.
    QString startAmount, startCost;
    QDate startDay;
    ModalAnswers<RenewDialog> answers({[&](RenewDialog& dialog) {
        auto* amount = dialog.findChild<QLineEdit*>("收款金额编辑框");
        auto* cost = dialog.findChild<QLineEdit*>("续费成本编辑框");
        auto* day = dialog.findChild<QDateEdit*>("收款日期框");
        startAmount = amount->text();
        startCost = cost->text();
        startDay = day->date();
        // Selects the preset amount so that the typed one replaces it instead of being added to
        // it.
        amount->selectAll();
        QTest::keyClicks(amount, "280.5");
        day->setDate(today.addDays(-1));
        // The button is found by the beginning of its label, and it is clicked so that the test
        // takes the user's way rather than calling accept().
        for (QPushButton* ok : dialog.findChildren<QPushButton*>())
            if (ok->text().startsWith("确定"))
                QTest::mouseClick(ok, Qt::LeftButton);
    }});
    QTest::mouseClick(button("续费按钮"), Qt::LeftButton);
    QCOMPARE(answers.shown(), 1);
    // The stored price 300 is shown with two decimals; the cost of 10 comes from the fixture's
    // customer.
    QCOMPARE(startAmount, QString("300.00"));
    QCOMPARE(startCost, QString("10.00"));
    QCOMPARE(startDay, today);
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("已为 1 位客户续费。"));
    QCOMPARE(storedExpiry(soon), today.addDays(3).addYears(1));
    const QList<LedgerEntry> entries = *Ledger(m_fixture->window().database()).entriesOf(soon);
    QCOMPARE(entries.size(), 1);
    const LedgerEntry& renewal = entries.last();
    QCOMPARE(renewal.kind, LedgerEntry::Kind::Renewal);
    // The ledger counts in hundredths: 280.5 becomes 28050 and the cost of 10.00 becomes 1000.
    QCOMPARE(renewal.amountCents, qint64(28050));
    QCOMPARE(renewal.costCents, qint64(1000));
    QCOMPARE(renewal.receivedOn, today.addDays(-1));
    // The period paid for runs from the old expiry to the new one and does not depend on the day
    // the money came in.
    QCOMPARE(renewal.periodFrom, today.addDays(3));
    QCOMPARE(renewal.periodTo, today.addDays(3).addYears(1));
}

void TestDueList::badPaymentIsNamedAndChangesNothing_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QDate>("receivedOn");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no number") << "三百"
                               << "10" << today
                               << "收款金额须是以元为单位的数字，最多两位小数，例如 300 或 99.50。";
    // An empty amount is not taken for zero; it gets the same message as a text that is no number.
    QTest::newRow("empty") << ""
                           << "10" << today
                           << "收款金额须是以元为单位的数字，最多两位小数，例如 300 或 99.50。";
    // Three decimals are refused rather than rounded.
    QTest::newRow("finer than a fen")
        << "12.345"
        << "10" << today << "收款金额须是以元为单位的数字，最多两位小数，例如 300 或 99.50。";
    QTest::newRow("negative amount")
        << "-300"
        << "10" << today << "收款金额不能是负数；退还给客户的钱请在客户账目中记一笔退款。";
    QTest::newRow("cost no number")
        << "300"
        << "abc" << today << "成本须是以元为单位的数字，最多两位小数，例如 300 或 99.50。";
    // The last day before the earliest one allowed.
    QTest::newRow("before 1900") << "300"
                                 << "10" << QDate(1899, 12, 31)
                                 << "收款日期不能早于 1900年1月1日。";
}

void TestDueList::badPaymentIsNamedAndChangesNothing()
{
    QFETCH(QString, amount);
    QFETCH(QString, cost);
    QFETCH(QDate, receivedOn);
    QFETCH(QString, problem);
    const qint64 soon = m_fixture->addCustomer(due("soon", 3, "300"));
    openDueList();
    selectRows(1, 1);
    QString shown;
    bool stayedOpen = false;
    ModalAnswers<RenewDialog> answers({[&](RenewDialog& dialog) {
        dialog.findChild<QLineEdit*>("收款金额编辑框")->setText(amount);
        dialog.findChild<QLineEdit*>("续费成本编辑框")->setText(cost);
        dialog.findChild<QDateEdit*>("收款日期框")->setDate(receivedOn);
        // Called directly, and with bad input it must leave the dialog open. Visibility and
        // message are therefore read right after it, before reject() closes the dialog.
        dialog.accept();
        stayedOpen = dialog.isVisible();
        shown = dialog.findChild<QLabel*>("续费提示标签")->text();
        // Ends the modal dialog; without it the click on the renew button would never return.
        dialog.reject();
    }});
    QTest::mouseClick(button("续费按钮"), Qt::LeftButton);
    QCOMPARE(answers.shown(), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(shown, problem);
    // Neither half of a renewal may have been written: the expiry is the old one and the ledger
    // has no entry.
    QCOMPARE(storedExpiry(soon), today.addDays(3));
    QCOMPARE(Ledger(m_fixture->window().database()).entriesOf(soon)->size(), 0);
}

void TestDueList::renewingSeveralTakesEachOnesOwnPrice()
{
    const qint64 first = m_fixture->addCustomer(due("first", 3, "300"));
    const qint64 second = m_fixture->addCustomer(due("second", 5, "120"));
    openDueList();
    selectRows(1, 2);
    bool amountTakesInput = true;
    QString amountSays;
    ModalAnswers<RenewDialog> answers({[&](RenewDialog& dialog) {
        auto* amount = dialog.findChild<QLineEdit*>("收款金额编辑框");
        // With several customers there is no single amount to type, so the field is disabled and
        // says that each one's price is used.
        amountTakesInput = amount->isEnabled();
        amountSays = amount->text();
        dialog.accept();
    }});
    QTest::mouseClick(button("续费按钮"), Qt::LeftButton);
    QVERIFY(!amountTakesInput);
    QCOMPARE(amountSays, QString("按各位客户的价格"));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("已为 2 位客户续费。"));
    Database& db = m_fixture->window().database();
    // 300 and 120, each customer's own price, in hundredths.
    QCOMPARE(Ledger(db).entriesOf(first)->last().amountCents, qint64(30000));
    QCOMPARE(Ledger(db).entriesOf(second)->last().amountCents, qint64(12000));
    QCOMPARE(Ledger(db).entriesOf(second)->last().receivedOn, today);
}

void TestDueList::reminderMailKeepsEveryValueInItsPlace()
{
    // Characters that have a meaning in a mailto address or a mail header: an ampersand starts
    // another field, a question mark starts the fields, a line break starts another header, and
    // %41 would be decoded to the letter A.
    CustomerRecord hostile = due("A&cc=x@evil.cn?\r\nBcc: y@evil.cn %41", 3);
    hostile.email = "owner@example.cn";
    hostile.domain = "www.A&cc=x@evil.cn?";
    m_fixture->addCustomer(hostile);
    CustomerRecord twoAddresses = due("two", 4);
    // A comma separates recipients in a mailto address, so this value would reach two people.
    twoAddresses.email = "a@example.cn,b@evil.cn";
    m_fixture->addCustomer(twoAddresses);
    CustomerRecord none = due("none", 5);
    none.email.clear();
    m_fixture->addCustomer(none);
    openDueList();

    selectRows(1, 1);
    QTest::mouseClick(button("发送提醒邮件按钮"), Qt::LeftButton);
    QCOMPARE(m_fixture->desktop.opened.size(), 1);
    const QUrl mail = m_fixture->desktop.opened.first();
    QCOMPARE(mail.scheme(), QString("mailto"));
    QCOMPARE(mail.path(), QString("owner@example.cn"));
    const QUrlQuery query(mail);
    // Subject and body only. An ampersand left unescaped in a value would add a third item.
    QCOMPARE(query.queryItems().size(), 2);
    QVERIFY2(query.queryItemValue("subject", QUrl::FullyDecoded).contains("www.A&cc=x@evil.cn?"),
             qPrintable(query.queryItemValue("subject", QUrl::FullyDecoded)));
    // The name comes back character for character, with its line break, and %41 is still %41 after
    // one decoding.
    QVERIFY(query.queryItemValue("body", QUrl::FullyDecoded)
                .startsWith("A&cc=x@evil.cn?\r\nBcc: y@evil.cn %41 您好："));

    selectRows(2, 2);
    QTest::mouseClick(button("发送提醒邮件按钮"), Qt::LeftButton);
    // The address is refused with a box that quotes it, and the count below shows that no second
    // mail was opened.
    QVERIFY(m_fixture->dialogs.boxes().last().text.contains("a@example.cn,b@evil.cn"));
    QCOMPARE(m_fixture->desktop.opened.size(), 1);

    selectRows(3, 3);
    QVERIFY(!button("发送提醒邮件按钮")->isEnabled());
}

void TestDueList::withoutAMailProgramTheMailCanBeCopied_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("copied") << true;
    QTest::newRow("not copied") << false;
}

void TestDueList::withoutAMailProgramTheMailCanBeCopied()
{
    QFETCH(bool, copy);
    CustomerRecord customer = due("甲", 3);
    // The blanks around the address must be gone from the copied text and from the message after
    // it.
    customer.email = " owner@example.cn ";
    customer.domain = "www.a.cn";
    m_fixture->addCustomer(customer);
    m_fixture->desktop.hasProgram = false;
    // A known content, so that the test can tell when declining has left the clipboard alone.
    QApplication::clipboard()->setText("before");
    openDueList();
    selectRows(1, 1);
    // The index of the button pressed: 0 copies the mail, 1 does not.
    m_fixture->dialogs.expectChoice(copy ? 0 : 1);
    QTest::mouseClick(button("发送提醒邮件按钮"), Qt::LeftButton);

    // The desktop was asked once before the question came; the fake records the address even
    // though it has no program to open it.
    QCOMPARE(m_fixture->desktop.opened.size(), 1);
    // Copying is confirmed by a second box, while declining ends with the question.
    QCOMPARE(m_fixture->dialogs.boxes().size(), copy ? 2 : 1);
    const FakeDialogs::Box& asked = m_fixture->dialogs.boxes().first();
    QCOMPARE(asked.form, FakeDialogs::Form::Choice);
    QVERIFY2(asked.text.startsWith("这台电脑上没有设置默认的邮件程序，无法打开提醒邮件。"),
             qPrintable(asked.text));
    QCOMPARE(asked.choices, QStringList({"复制邮件内容", "不复制"}));
    if (!copy) {
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        return;
    }
    // The clipboard gets plain line feeds, unlike the mail address, whose body carries CR LF.
    QCOMPARE(QApplication::clipboard()->text(),
             QString("收件人：owner@example.cn\n"
                     "标题：续费提醒：www.a.cn 将于 2026年12月20日 到期\n\n"
                     "甲 您好：\n\n您的空间（域名 www.a.cn）将于 2026年12月20日 到期，续费价格为 "
                     "100 元。\n请在到期前办理续费，以免网站停止访问。\n\n谢谢！"));
    QCOMPARE(m_fixture->dialogs.boxes().last().text,
             QString("给 owner@example.cn 的提醒邮件已复制到剪贴板。"));
}

void TestDueList::copiedContactLineIsShown()
{
    CustomerRecord customer = due("甲", 3);
    customer.phone = "13800000000";
    customer.qq = "12345";
    customer.email = "owner@example.cn";
    customer.domain = "www.a.cn";
    m_fixture->addCustomer(customer);
    openDueList();
    selectRows(1, 1);
    QTest::mouseClick(button("复制联系方式按钮"), Qt::LeftButton);
    const QString line("甲  手机：13800000000  QQ/旺旺：12345  邮箱：owner@example.cn  "
                       "域名：www.a.cn  到期时间：2026年12月20日");
    // The clipboard and the box are compared with the same line, so the user is shown exactly what
    // was copied.
    QCOMPARE(QApplication::clipboard()->text(), line);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().first().title, QString("复制联系方式"));
    QCOMPARE(m_fixture->dialogs.boxes().first().text, "已复制到剪贴板：\n" + line);
}

void TestDueList::customerOpensOnTheModifyPage()
{
    m_fixture->addCustomer(due("someone", 30));
    // Stored second but due first, so it is in the top row, where the double click goes.
    const qint64 wanted = m_fixture->addCustomer(due("wanted", 3));
    DueListWindow& window = openDueList();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An item view receives its mouse events on the viewport, and visualRect() gives the cell in
    // viewport coordinates. The window has to be exposed by then for the cell to have its place.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {},
                       list()->visualRect(list()->model()->index(0, 3)).center());
    const MainForm& form = m_fixture->window().form();
    QCOMPARE(form.选择夹1->currentWidget(), form.增修界面);
    QCOMPARE(form.姓名编辑框->text(), QString("wanted"));
    QVERIFY(form.id->text().contains(QString::number(wanted)));
}

void TestDueList::reminderSubjectIsOneLine_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("subject");
    // CR and LF together become one space, not two.
    QTest::newRow("CRLF in the host name") << "host\r\nBcc: x@evil.cn"
                                           << "www.a.cn"
                                           << "host Bcc: x@evil.cn www.a.cn 到期";
    QTest::newRow("LF in the domain") << "host"
                                      << "www.a.cn\nCc: x@evil.cn"
                                      << "host www.a.cn Cc: x@evil.cn 到期";
    QTest::newRow("lone CR") << "host\rX-Evil: 1"
                             << "www.a.cn"
                             << "host X-Evil: 1 www.a.cn 到期";
    // Each of the three separators stands alone between letters and becomes a space.
    QTest::newRow("Unicode line and paragraph separators") << "a\u2028b\u2029c\u0085d"
                                                           << "www.a.cn"
                                                           << "a b c d www.a.cn 到期";
    // The literal is split because a hexadecimal escape takes all the hex digits that follow, and
    // the letter c is one. The two control characters at the end become a single space, which
    // together with the space of the template makes the two in the expected subject.
    QTest::newRow("other control characters") << QString("a\tb\x01"
                                                         "c\x7F\x1B")
                                              << "www.a.cn"
                                              << "a b c  www.a.cn 到期";
    QTest::newRow("plain") << "host"
                           << "www.a.cn"
                           << "host www.a.cn 到期";
}

void TestDueList::reminderSubjectIsOneLine()
{
    QFETCH(QString, hostName);
    QFETCH(QString, domain);
    CustomerRecord customer = due(hostName, 3);
    customer.email = "owner@example.cn";
    customer.domain = domain;
    // Short templates of the test's own, so the expected texts do not depend on the default
    // wording.
    RenewalSettings settings;
    settings.mailSubject = "{主机名} {域名} 到期";
    settings.mailBody = "{主机名} 您好：\n{域名}";
    // Asked directly, without a window, since only the making of the address is tested here.
    const std::optional<QUrl> mail = ReminderMail::address(customer, settings);
    QVERIFY(mail);
    const QUrlQuery query(*mail);
    QTEST(query.queryItemValue("subject", QUrl::FullyDecoded), "subject");
    // The body keeps every line break, as mail carries them.
    QString body = hostName + " 您好：\n" + domain;
    // CR LF is first reduced to LF, so that the second step does not turn it into CR CR LF. A lone
    // CR is left as it is.
    body.replace("\r\n", "\n").replace('\n', "\r\n");
    QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded), body);
}

QTEST_MAIN(TestDueList)
#include "tst_duelist.moc"
