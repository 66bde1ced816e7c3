// A customer's account (客户账目) in the real main window, on both engines: opened from the
// grid's menu, the modify page and the due list; money received, refunded and corrected is
// written and adds up, bad input is refused with a word and writes nothing, an entry is voided
// only with a reason, the window follows what others write, and the receipt of an entry prints
// and saves as a PDF whose Chinese can be searched; the list exports as a workbook or CSV, and
// the mail sent to the customer is a click away.
#include "ModalAnswers.h"
#include "PdfText.h"
#include "TestDatabase.h"
#include "UserInput.h"
#include "WindowFixture.h"
#include "WorkbookParts.h"

#include "db/CustomerWrites.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"
#include "db/mail/SentLog.h"
#include "db/renewals/Renewal.h"
#include "ledger/AccountWindow.h"
#include "ledger/EntryDialog.h"
#include "mail/SentLogWindow.h"
#include "os/IniFile.h"
#include "renewals/DueListWindow.h"
#include "report/PrintPreviewWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The fixture's clock is set to this day, so texts that count from today are fixed: from 17
// December 2026 to the customer's expiry on 1 March 2027 is 14 + 31 + 28 + 1 = 74 days. Moving it
// means working out those expected texts again.
const QDate today(2026, 12, 17);

// What a person types into the 收款/退款/调整 dialog.
struct Typing {
    // Amount and cost are kept as raw text, not as numbers, so that a test can also type what is
    // no amount at all, such as 12元 or nothing.
    QString amount;
    QString cost;
    QDate day = today;
    QString note;
};

// The fields are found by object name, and a name that no longer matches gives a null pointer
// here. The date is set on the box instead of typed, so the day before 1900 reaches the dialog's
// own check only as long as the box itself accepts it.
void fillIn(EntryDialog& dialog, const Typing& typing)
{
    userInput::type(dialog.findChild<QLineEdit*>("账目金额编辑框"), typing.amount);
    userInput::type(dialog.findChild<QLineEdit*>("账目成本编辑框"), typing.cost);
    dialog.findChild<QDateEdit*>("账目日期框")->setDate(typing.day);
    userInput::type(dialog.findChild<QLineEdit*>("账目备注编辑框"), typing.note);
}

// The button is found by its caption, mnemonic included. If the caption changes, nothing is
// clicked and the dialog stays as it was.
void clickOk(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "确定(&O)")
            QTest::mouseClick(button, Qt::LeftButton);
}

// Text taken out of a PDF may be broken by spaces and line ends that depend on the layout. Texts
// compared with the result must therefore be written without spaces themselves: "电话 0571-8888"
// becomes "电话0571-8888".
QString withoutSpaces(QString text) { return text.remove(QRegularExpression("\\s")); }

} // namespace

// Each test starts from a fresh fixture holding one customer, 南山茶社, with a purchase of 288.00 at a
// cost of 100.00. Most tests open the account window, act on it with mouse and keys, and then
// compare three places: the message boxes recorded by the fixture, the list on screen, and the
// entries read back from the ledger. Records that a test needs beforehand are mostly written
// before the window is opened.
class TestCustomerAccount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fills the global data table, so Qt Test runs every test function once for each engine row,
    // multiplied by the function's own rows.
    void initTestCase_data();
    void init();
    void cleanup();

    void gridMenuOpensEveryEntryWithTotals();
    void moneyTypedIsWrittenAndAddsUp_data();
    void moneyTypedIsWrittenAndAddsUp();
    void badInputIsRefusedAndWritesNothing_data();
    void badInputIsRefusedAndWritesNothing();
    void voidingNeedsAReason_data();
    void voidingNeedsAReason();
    void entryVoidedElsewhereIsSaid();
    void accountFollowsWhatIsWritten();
    void deletedCustomerKeepsItsAccount();
    void modifyPageOpensTheAccountOfTheCustomerOnView();
    void dueListOpensTheAccount();
    void receiptIsSearchableInItsPdf_data();
    void receiptIsSearchableInItsPdf();
    void receiptPreviewsOnOnePage();
    void receiptThatCannotBeWrittenIsSaid();
    void windowKeepsTheSizeItWasGiven();
    void exportHoldsWhatTheListShows_data();
    void exportHoldsWhatTheListShows();
    void sentLogShowsTheMailOfThisCustomer();

private:
    // A customer with its purchase in the ledger, as adding it on the add page leaves it.
    qint64 addCustomerWithPurchase(const QString& hostName, const QString& price = "288",
                                   const QString& cost = "100");
    // Grid rows count from 1 here, and row 1 is the customer that init() made. The call also sets
    // m_account, which list(), totals(), button() and selectEntry() need.
    AccountWindow& openAccountFromGrid(int row = 1);
    // Reads the ledger itself, so a test can tell what was written from what the window merely
    // shows.
    QList<LedgerEntry> storedEntries(qint64 customer);
    QTreeWidget* list() { return m_account->findChild<QTreeWidget*>("账目列表"); }
    QString totals() { return m_account->findChild<QLabel*>("账目合计标签")->text(); }
    QPushButton* button(const char* name) { return m_account->findChild<QPushButton*>(name); }
    // Rows of the list count from 0, unlike those of the grid.
    void selectEntry(int row);

    // Empty until init() gets past the engine check, which is why cleanup() tests it first.
    std::unique_ptr<WindowFixture> m_fixture;
    // Borrowed from the main window, not owned. It is null until openAccountFromGrid() and has to
    // be fetched again once the main window has been closed.
    AccountWindow* m_account = nullptr;
    // Number of the customer that init() adds; tests that need a second customer keep that number
    // themselves.
    qint64 m_customer = 0;
};

void TestCustomerAccount::initTestCase_data() { TestDatabase::addEngineRows(); }

// The order matters: the clock and the engine have to be in place before the first customer is
// written, so that the record lands in the database under test and on the fixed day.
void TestCustomerAccount::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // An engine that cannot be used on this machine skips the test with the reason given, instead
    // of failing it.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->clock.time = QDateTime(today, QTime(9, 0));
    // The fixture is used as it comes for sqlcipher; other engines are switched to. An empty
    // string means success, and any other text is shown by the failed comparison.
    if (engine != "sqlcipher")
        QCOMPARE(m_fixture->useEngine(engine), QString());
    // Qt Test uses one object for all test functions, so the pointer left by the previous test has
    // to be cleared.
    m_account = nullptr;
    m_customer = addCustomerWithPurchase("南山茶社");
}

void TestCustomerAccount::cleanup()
{
    if (!m_fixture)
        return;
    // Checked while the fixture still exists, since the report comes from it. An answer that a
    // test prepared but that was not asked for fails here, even when the test's own checks passed.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

// All customers made here share domain, purchase day and expiry; only name, price and cost differ.
// A test that needs another date has to change it afterwards, as the due list test does.
qint64 TestCustomerAccount::addCustomerWithPurchase(const QString& hostName, const QString& price,
                                                    const QString& cost)
{
    CustomerRecord customer = WindowFixture::customer(hostName, "虚拟主机", QDate(2027, 3, 1));
    customer.domain = "tea.example.cn";
    customer.purchaseDate = QDate(2026, 3, 1);
    customer.price = price;
    customer.cost = cost;
    // The number is given by the database and must be in the record before the purchase entry is
    // made from it, or the entry would not belong to this customer.
    customer.number = m_fixture->addCustomer(customer);
    Ledger(m_fixture->database()).append(customerEntries::purchase(customer));
    return customer.number;
}

// Goes the way a user does, through the row's context menu, so a renamed menu item breaks every
// test that opens the account from the grid.
AccountWindow& TestCustomerAccount::openAccountFromGrid(int row)
{
    MainWindow& main = m_fixture->openShown();
    userInput::chooseFromRowMenu(main.form().主窗口高级表格, row, main.form().主窗口弹出窗口,
                                 "客户账目…");
    m_account = &main.accountWindow();
    return *m_account;
}

QList<LedgerEntry> TestCustomerAccount::storedEntries(qint64 customer)
{
    Database& db = m_fixture->window().database();
    // A failed read becomes an empty list, so a check on the number of entries fails instead of
    // passing unnoticed.
    return Ledger(db).entriesOf(customer).value_or(QList<LedgerEntry>());
}

// A real click in the middle of the row, in viewport coordinates, so that the selection changes
// and the buttons follow it as they would for a user.
void TestCustomerAccount::selectEntry(int row)
{
    QTreeWidget* entries = list();
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                      entries->visualItemRect(entries->topLevelItem(row)).center());
}

void TestCustomerAccount::gridMenuOpensEveryEntryWithTotals()
{
    // The second customer is there to show that the account lists and adds up only its own
    // entries: with both, the count would be 2 and the income 338.00.
    addCustomerWithPurchase("另一位", "50", "10");
    AccountWindow& window = openAccountFromGrid(1);
    QVERIFY(window.isVisible());
    QCOMPARE(window.customerNumber(), m_customer);
    QCOMPARE(window.windowTitle(), QString("客户账目 - 南山茶社"));
    QVERIFY(window.findChild<QLabel*>("账目客户标签")->text().contains("域名：tea.example.cn"));
    QCOMPARE(list()->topLevelItemCount(), 1);
    const QStringList row = userInput::rowTexts(list(), 0);
    // Column 0 holds the entry's number, which the database gives, so the comparison starts at
    // column 1 and runs from the kind to the note.
    QCOMPARE(row.mid(1, 7), (QStringList{"新购", "2026年3月1日", "288.00", "100.00", "188.00",
                                         "2026年3月1日 至 2027年3月1日", ""}));
    QCOMPARE(totals(), QString("收入合计 288.00 元　　成本合计 100.00 元　　利润合计 188.00 元　　"
                               "共 1 笔"));
    QCOMPARE(window.findChild<QLabel*>("账目到期标签")->text(),
             QString("下次到期：2027年3月1日（还有 74 天）"));
    // A window of its own that the user may size.
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    // A window of fixed size would have equal minimum and maximum sizes.
    QVERIFY(window.minimumSize() != window.maximumSize());
    // Nothing is selected: nothing to void or print yet.
    QVERIFY(!button("账目作废按钮")->isEnabled());
    QVERIFY(!button("收据打印按钮")->isEnabled());
}

void TestCustomerAccount::moneyTypedIsWrittenAndAddsUp_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("shown"); // kind, day, amount, cost, profit, period, note
    QTest::addColumn<QString>("totalsShown");
    QTest::addColumn<qint64>("storedAmount");
    QTest::addColumn<qint64>("storedCost");
    QTest::newRow("a payment") << "账目收款按钮"
                               << "99.5"
                               << "20"
                               << "域名转入费"
                               << QStringList{"收款", "2026年12月10日", "99.50", "20.00", "79.50",
                                              "",     "域名转入费"}
                               << "收入合计 387.50 元　　成本合计 120.00 元　　利润合计 267.50 "
                                  "元　　共 2 笔"
                               << qint64(9950) << qint64(2000);
    // A leading plus sign is accepted, and a cost left empty counts as 0.00.
    QTest::newRow("a payment without cost")
        << "账目收款按钮"
        << "+300"
        << ""
        << "" << QStringList{"收款", "2026年12月10日", "300.00", "0.00", "300.00", "", ""}
        << "收入合计 588.00 元　　成本合计 100.00 元　　利润合计 "
           "488.00 元　　共 2 笔"
        << qint64(30000) << qint64(0);
    // A refund is stored as the money that went back and taken away from the income.
    QTest::newRow("a refund") << "账目退款按钮"
                              << "88"
                              << "30"
                              << "少用三个月"
                              << QStringList{"退款", "2026年12月10日", "-88.00", "-30.00", "-58.00",
                                             "",     "少用三个月"}
                              << "收入合计 200.00 元　　成本合计 70.00 元　　利润合计 130.00 "
                                 "元　　共 2 笔"
                              << qint64(8800) << qint64(3000);
    // Unlike a refund, an adjustment is stored with the sign that was typed: -38 becomes -3800
    // cents and is simply added, 288 - 38 = 250.00.
    QTest::newRow("an adjustment down")
        << "账目调整按钮"
        << "-38"
        << "-0.5"
        << "价格记错"
        << QStringList{"调整", "2026年12月10日", "-38.00", "-0.50", "-37.50", "", "价格记错"}
        << "收入合计 250.00 元　　成本合计 99.50 元　　利润合计 "
           "150.50 元　　共 2 笔"
        << qint64(-3800) << qint64(-50);
    // An empty amount is allowed for an adjustment as long as the cost is not zero. The income
    // stays at 288.00 and the profit falls by 12 to 176.00.
    QTest::newRow("an adjustment of the cost alone")
        << "账目调整按钮"
        << ""
        << "12"
        << "补记域名成本"
        << QStringList{"调整", "2026年12月10日", "0.00", "12.00", "-12.00", "", "补记域名成本"}
        << "收入合计 288.00 元　　成本合计 112.00 元　　利润合计 176.00 元　　共 2 笔" << qint64(0)
        << qint64(1200);
}

void TestCustomerAccount::moneyTypedIsWrittenAndAddsUp()
{
    QFETCH(QString, button);
    QFETCH(QString, amount);
    QFETCH(QString, cost);
    QFETCH(QString, note);
    QFETCH(QStringList, shown);
    QFETCH(QString, totalsShown);
    QFETCH(qint64, storedAmount);
    QFETCH(qint64, storedCost);
    openAccountFromGrid();
    // The answer must be in place before the click below, because the dialog is modal and the
    // click returns only after it has closed.
    ModalAnswers<EntryDialog> answers({[&](EntryDialog& dialog) {
        // The day differs from the clock's day on purpose: an entry stored with today's date
        // instead of the chosen one would be noticed.
        fillIn(dialog, {amount, cost, QDate(2026, 12, 10), note});
        clickOk(dialog);
    }});
    // The fetched column named button hides the method of the same name, hence this->.
    QTest::mouseClick(this->button(qPrintable(button)), Qt::LeftButton);
    // A refusal would show a box. Checking that first puts the text of the box in the failure
    // message, not just a wrong count of entries.
    QVERIFY2(m_fixture->dialogs.boxes().isEmpty(),
             qPrintable(m_fixture->dialogs.boxes().value(0).text));
    QCOMPARE(answers.shown(), 1);

    QCOMPARE(list()->topLevelItemCount(), 2);
    QCOMPARE(userInput::rowTexts(list(), 1).mid(1, 7), shown);
    QCOMPARE(totals(), totalsShown);
    const QList<LedgerEntry> stored = storedEntries(m_customer);
    QCOMPARE(stored.size(), 2);
    const LedgerEntry& written = stored.last();
    // The kind shown in the list and the kind stored are both held against the first expected
    // text.
    QCOMPARE(LedgerEntry::kindName(written.kind), shown.first());
    QCOMPARE(written.receivedOn, QDate(2026, 12, 10));
    QCOMPARE(written.amountCents, storedAmount);
    QCOMPARE(written.costCents, storedCost);
    QCOMPARE(written.note, note);
    // What it paid for, as the customer stands today, and who wrote it.
    QCOMPARE(written.hostName, QString("南山茶社"));
    QCOMPARE(written.domain, QString("tea.example.cn"));
    QCOMPARE(written.spaceType, QString("虚拟主机"));
    QVERIFY(!written.writtenBy.isEmpty());
    // Column 8, right after the note, shows who wrote the entry.
    QCOMPARE(userInput::rowTexts(list(), 1).at(8), written.writtenBy);
}

// Each row breaks one rule and leaves the rest in order, so the message names exactly that rule.
// An empty cost is fine for a payment or a refund and is used wherever the cost is not the point.
void TestCustomerAccount::badInputIsRefusedAndWritesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("message");
    const QDate day(2026, 12, 10);
    // %1 takes the text just as it was typed, so the user sees what was not understood.
    const QString notAnAmount =
        "金额“%1”不是一个金额，请填写数字，如 288 或 99.50（最多两位小数）。";
    QTest::newRow("no amount") << "账目收款按钮"
                               << ""
                               << "" << day << ""
                               << "请填写金额。";
    QTest::newRow("words") << "账目收款按钮"
                           << "面议"
                           << "" << day << "" << notAnAmount.arg("面议");
    QTest::newRow("a unit after the number") << "账目收款按钮"
                                             << "12元"
                                             << "" << day << "" << notAnAmount.arg("12元");
    // A third decimal is refused and not rounded: 1.005 does not quietly become 1.00 or 1.01.
    QTest::newRow("three decimals") << "账目退款按钮"
                                    << "1.005"
                                    << "" << day << "" << notAnAmount.arg("1.005");
    QTest::newRow("a negative payment") << "账目收款按钮"
                                        << "-5"
                                        << "" << day << ""
                                        << "金额不能是负数。要冲减已收的钱，请用“退款”或“调整”。";
    QTest::newRow("a negative refund cost")
        << "账目退款按钮"
        << "5"
        << "-1" << day << ""
        << "成本不能是负数。要冲减已收的钱，请用“退款”或“调整”。";
    QTest::newRow("a cost that is no number")
        << "账目收款按钮"
        << "5"
        << "abc" << day << ""
        << "成本“abc”不是一个金额，请填写数字，如 288 或 99.50（最多两位小数）。";
    // A typed zero gets a message of its own, different from the one for an empty amount.
    QTest::newRow("nothing paid") << "账目收款按钮"
                                  << "0"
                                  << "" << day << ""
                                  << "金额不能为 0。";
    // 31 December 1899 is the last day that is refused, one day before the limit.
    QTest::newRow("a day before 1900") << "账目收款按钮"
                                       << "10"
                                       << "" << QDate(1899, 12, 31) << ""
                                       << "日期不能早于 1900年1月1日，请重新选择。";
    QTest::newRow("an adjustment without a reason") << "账目调整按钮"
                                                    << "-10"
                                                    << "" << day << ""
                                                    << "请在备注中写明调整的原因。";
    // A note is given here so that the missing reason is not what gets refused; both figures being
    // zero is.
    QTest::newRow("an adjustment of nothing") << "账目调整按钮"
                                              << "0"
                                              << "0" << day << "没什么"
                                              << "调整的金额和成本不能都为 0。";
}

void TestCustomerAccount::badInputIsRefusedAndWritesNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, amount);
    QFETCH(QString, cost);
    QFETCH(QDate, day);
    QFETCH(QString, note);
    QFETCH(QString, message);
    openAccountFromGrid();
    // Recorded inside the answer and checked after it, because a QVERIFY inside the lambda would
    // only leave the lambda and let the test go on.
    bool stayedOpen = false;
    ModalAnswers<EntryDialog> answers({[&](EntryDialog& dialog) {
        fillIn(dialog, {amount, cost, day, note});
        clickOk(dialog);
        // What was typed stays to be put right.
        stayedOpen =
            dialog.isVisible() && dialog.findChild<QLineEdit*>("账目金额编辑框")->text() == amount;
        // The refused dialog is still open, and the click that opened it does not return until it
        // is closed.
        dialog.reject();
    }});
    QTest::mouseClick(this->button(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(answers.shown(), 1);
    QVERIFY(stayedOpen);
    // Exactly one box: a single mistake is not reported twice.
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().first().form, FakeDialogs::Form::Information);
    QCOMPARE(m_fixture->dialogs.boxes().first().text, message + "\n\n账目没有改变。");
    // The ledger and the list are both checked; the one entry in each is the purchase.
    QCOMPARE(storedEntries(m_customer).size(), 1);
    QCOMPARE(list()->topLevelItemCount(), 1);
}

void TestCustomerAccount::voidingNeedsAReason_data()
{
    // No value stands for a cancelled question and an empty string for one confirmed with nothing
    // typed, because the two are treated differently.
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<bool>("voided");
    QTest::newRow("cancelled") << std::optional<QString>() << false;
    QTest::newRow("no reason") << std::optional<QString>("") << false;
    // The spaces include a full-width one, as a Chinese input method types it; it counts as blank
    // too.
    QTest::newRow("only spaces") << std::optional<QString>("  　 ") << false;
    // The spaces around the reason are expected to be gone from what is stored.
    QTest::newRow("a reason") << std::optional<QString>(" 客户付错了 ") << true;
}

void TestCustomerAccount::voidingNeedsAReason()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(bool, voided);
    openAccountFromGrid();
    selectEntry(0);
    QVERIFY(button("账目作废按钮")->isEnabled());
    // Has to be prepared before the click, since the question is asked while the click is being
    // handled.
    m_fixture->dialogs.expectInput(typed);
    QTest::mouseClick(button("账目作废按钮"), Qt::LeftButton);

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    const LedgerEntry stored = storedEntries(m_customer).first();
    // The question names the entry by number, kind, amount and day, so that the user can see which
    // one is about to be voided.
    QVERIFY(boxes.first().text.startsWith(
        QString("作废第 %1 笔账目（新购 288.00 元，2026年3月1日）").arg(stored.number)));
    QCOMPARE(stored.isVoided(), voided);
    const QStringList row = userInput::rowTexts(list(), 0);
    if (!voided) {
        // A reason typed empty is refused in words; a cancel says nothing.
        QCOMPARE(boxes.size(), typed ? 2 : 1);
        if (typed)
            QCOMPARE(boxes.last().text, QString("作废必须写明原因。这笔账目没有作废。"));
        // The last column tells about the voiding and is empty for an entry that still counts.
        QCOMPARE(row.last(), QString());
        QVERIFY(!list()->topLevelItem(0)->font(1).strikeOut());
        QVERIFY(totals().startsWith("收入合计 288.00 元"));
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(stored.voidReason, QString("客户付错了"));
    // The same seat wrote and voided the entry, so both names must agree.
    QCOMPARE(stored.voidedBy, stored.writtenBy);
    // Still shown, struck through, saying why; no longer counted.
    QCOMPARE(list()->topLevelItemCount(), 1);
    QVERIFY(list()->topLevelItem(0)->font(1).strikeOut());
    QVERIFY2(row.last().startsWith("已作废：客户付错了（" + stored.voidedBy),
             qPrintable(row.last()));
    QCOMPARE(totals(), QString("收入合计 0.00 元　　成本合计 0.00 元　　利润合计 0.00 元　　共 0 "
                               "笔（另有 1 笔已作废，不计入）"));
    // An entry is voided once.
    selectEntry(0);
    // The voided row is selected again first; without that, the button might be off merely because
    // nothing was selected.
    QVERIFY(!button("账目作废按钮")->isEnabled());
}

void TestCustomerAccount::entryVoidedElsewhereIsSaid()
{
    openAccountFromGrid();
    selectEntry(0);
    // Another seat voids it meanwhile; nothing of that reaches this seat's window.
    Database& db = m_fixture->window().database();
    const qint64 entry = storedEntries(m_customer).first().number;
    // Executed as a plain statement and not through Ledger::voidEntry, so this window still shows
    // the entry as valid and its button stays enabled, as it would when another computer makes the
    // change.
    QVERIFY(db.execute(db.statements().voidLedgerEntry(entry, "重复记账", "别人@另一台",
                                                       QDateTime(today, QTime(8, 0)))));
    m_fixture->dialogs.expectInput(QString("客户付错了"));
    QTest::mouseClick(button("账目作废按钮"), Qt::LeftButton);
    // The last box is the one that counts, since the question for the reason comes before it.
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("这笔账目已在其他电脑上作废。"));
    const LedgerEntry stored = storedEntries(m_customer).first();
    // The first voiding stands: the reason typed here must not replace the one already stored.
    QCOMPARE(stored.voidReason, QString("重复记账"));
    // After the refusal the list shows what the other seat wrote, although nothing had told it of
    // the change before.
    QVERIFY(userInput::rowTexts(list(), 0).last().startsWith("已作废：重复记账（别人@另一台"));
}

// The window stays open throughout, and nothing here asks it to refresh. The checks hold only if
// it picks up each write by itself.
void TestCustomerAccount::accountFollowsWhatIsWritten()
{
    const qint64 other = addCustomerWithPurchase("另一位", "50", "10");
    openAccountFromGrid();
    Database& db = m_fixture->window().database();
    // Another customer's money leaves this account alone.
    LedgerEntry payment;
    payment.kind = LedgerEntry::Kind::Payment;
    payment.receivedOn = today;
    // 1000 cents are 10.00, which brings the income from 288.00 to 298.00 once the entry belongs
    // to this customer.
    payment.amountCents = 1000;
    payment.customerNumber = other;
    QVERIFY(Ledger(db).append(payment));
    QCOMPARE(list()->topLevelItemCount(), 1);
    // The same entry is appended again with only the customer changed, so the customer number
    // alone decides whether the list grows.
    payment.customerNumber = m_customer;
    QVERIFY(Ledger(db).append(payment));
    QCOMPARE(list()->topLevelItemCount(), 2);
    QVERIFY(totals().startsWith("收入合计 298.00 元"));

    // A renewal made elsewhere in the program: its entry and the new expiry.
    CustomerRecord renewed = WindowFixture::customer("南山茶社", "虚拟主机", QDate(2027, 3, 1));
    renewed.number = m_customer;
    // One year from the old expiry, 1 March 2027, gives 1 March 2028; the day of payment does not
    // shift the period. The 30000 cents raise the income from 298.00 to 598.00.
    QVERIFY(Renewal::renew(db, {renewed}, RenewalTerm{1, RenewalTerm::Unit::Years},
                           {today, 30000, 5000}));
    QCOMPARE(list()->topLevelItemCount(), 3);
    QCOMPARE(userInput::rowTexts(list(), 2).mid(1, 6),
             (QStringList{"续费", "2026年12月17日", "300.00", "50.00", "250.00",
                          "2027年3月1日 至 2028年3月1日"}));
    QVERIFY(totals().startsWith("收入合计 598.00 元"));
    QVERIFY(
        m_account->findChild<QLabel*>("账目到期标签")->text().startsWith("下次到期：2028年3月1日"));

    // A change of the customer shows in the heading and the expiry.
    CustomerRecord changed = WindowFixture::customer("北山茶社", "虚拟主机", QDate(2029, 3, 1));
    changed.number = m_customer;
    // A change of the customer record writes no ledger entry, yet the open window has to take over
    // the new name and expiry.
    QVERIFY(CustomerWrites(db).modify(changed));
    QCOMPARE(m_account->windowTitle(), QString("客户账目 - 北山茶社"));
    QVERIFY(
        m_account->findChild<QLabel*>("账目到期标签")->text().startsWith("下次到期：2029年3月1日"));
}

void TestCustomerAccount::deletedCustomerKeepsItsAccount()
{
    // Opened before the deletion, so the test covers a window that loses its customer while it is
    // on screen.
    openAccountFromGrid();
    Database& db = m_fixture->window().database();
    QVERIFY(CustomerWrites(db).deleteByNumber(m_customer, "南山茶社"));
    QVERIFY(
        m_account->findChild<QLabel*>("账目客户标签")->text().contains("这位客户已删除，账目保留"));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QVERIFY(totals().startsWith("收入合计 288.00 元"));
    // Read only: no money is written for a customer that is gone; its receipts still print.
    QVERIFY(!button("账目收款按钮")->isEnabled());
    QVERIFY(!button("账目调整按钮")->isEnabled());
    selectEntry(0);
    // The buttons for money depend on the customer still existing, the receipt buttons on an entry
    // being selected.
    QVERIFY(button("收据预览按钮")->isEnabled());
}

void TestCustomerAccount::modifyPageOpensTheAccountOfTheCustomerOnView()
{
    const qint64 second = addCustomerWithPurchase("另一位", "50", "10");
    MainWindow& main = m_fixture->openShown();
    const MainForm& form = main.form();
    // On the opening page no customer is being modified, so there is no account to open.
    QVERIFY(!form.客户账目按钮->isEnabled());
    // The second customer is chosen, so that a button which opened the first one regardless would
    // be caught.
    userInput::doubleClickRow(form.主窗口高级表格, 2);
    QCOMPARE(form.选择夹1->currentWidget(), form.增修界面);
    QVERIFY(form.客户账目按钮->isEnabled());
    QTest::mouseClick(form.客户账目按钮, Qt::LeftButton);
    QCOMPARE(main.accountWindow().customerNumber(), second);
    QVERIFY(main.accountWindow().isVisible());
    // The add page has no customer to show the account of.
    QTest::mouseClick(form.返回客户信息按钮, Qt::LeftButton);
    // The check comes after a customer was on view: the button has to go off again and not keep
    // the last customer.
    form.工具条1新增客户->trigger();
    QVERIFY(!form.客户账目按钮->isEnabled());
}

void TestCustomerAccount::dueListOpensTheAccount()
{
    const qint64 due = addCustomerWithPurchase("快到期");
    Database& db = m_fixture->database();
    // The helper gives every customer the same expiry, so the date is moved here to 22 December
    // 2026, five days after the clock's day. It is done before the main window opens, and the
    // click on row 1 of the due list must then find this customer and not the one from init().
    QVERIFY(db.execute({"update khxx set gmrq = ? where bh = ?",
                        {Value::day(today.addDays(5)), Value::integer(due)}}));
    MainWindow& main = m_fixture->openShown();
    main.form().工具条1到期提醒->trigger();
    DueListWindow& dueList = main.dueList();
    auto* grid = dueList.findChild<GridControl*>("到期列表表格");
    userInput::clickRow(grid, 1);
    QTest::mouseClick(dueList.findChild<QPushButton*>("到期客户账目按钮"), Qt::LeftButton);
    QCOMPARE(main.accountWindow().customerNumber(), due);
    QVERIFY(main.accountWindow().isVisible());
}

void TestCustomerAccount::receiptIsSearchableInItsPdf_data()
{
    QTest::addColumn<bool>("printed"); // through the print dialog, else saved as PDF
    QTest::addColumn<bool>("voided");
    QTest::newRow("saved") << false << false;
    QTest::newRow("printed") << true << false;
    QTest::newRow("saved, voided") << false << true;
}

void TestCustomerAccount::receiptIsSearchableInItsPdf()
{
    QFETCH(bool, printed);
    QFETCH(bool, voided);
    // The shop's name and contact line on the receipt come from set.ini in the program folder, so
    // they are written before the receipt is made.
    QVERIFY(IniFile::write(QDir(m_fixture->programFolder()).filePath("set.ini"), "店铺", "名称",
                           "云鸢网络"));
    QVERIFY(IniFile::write(QDir(m_fixture->programFolder()).filePath("set.ini"), "店铺", "联系方式",
                           "电话 0571-8888"));
    if (voided) {
        Database& db = m_fixture->database();
        const qint64 purchase = Ledger(db).entriesOf(m_customer).value().first().number;
        // Voided before the window opens; the receipt of a voided entry can still be made, but has
        // to say so.
        QVERIFY(Ledger(db).voidEntry(purchase, "重复记账") == Ledger::VoidOutcome::Voided);
    }
    openAccountFromGrid();
    selectEntry(0);
    const qint64 entry = storedEntries(m_customer).first().number;
    QTemporaryDir folder;
    const QString pdf = folder.filePath("receipt.pdf");
    if (printed) {
        // The print dialog is answered with a file as output, so the printed receipt can be read
        // back like the saved one and no printer is needed.
        m_fixture->printerChooser.outputFile = pdf;
        QTest::mouseClick(button("收据打印按钮"), Qt::LeftButton);
        QCOMPARE(m_fixture->printerChooser.shown, 1);
    } else {
        m_fixture->dialogs.expectSaveFile(pdf);
        QTest::mouseClick(button("收据PDF按钮"), Qt::LeftButton);
        const FakeDialogs::Box& asked = m_fixture->dialogs.boxes().first();
        // The proposed name carries the entry's number padded to six digits: entry 1 gives
        // 收据-000001-南山茶社.pdf.
        QVERIFY2(asked.choices.first().endsWith(
                     QString("收据-%1-南山茶社.pdf").arg(entry, 6, 10, QLatin1Char('0'))),
                 qPrintable(asked.choices.first()));
        QCOMPARE(m_fixture->dialogs.boxes().last().text, "已保存到：\n" + pdf);
    }
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString text = withoutSpaces(pages.first());
    // Written without spaces, as the text they are looked up in has none. The date is that of the
    // entry, 1 March 2026, and not the day of printing.
    QStringList expected = {"收据",
                            QString("No.%1").arg(entry, 6, 10, QLatin1Char('0')),
                            "日期：2026年3月1日",
                            QString("客户编号%1").arg(m_customer),
                            "主机名南山茶社",
                            "域名tea.example.cn",
                            "空间类型虚拟主机",
                            "款项新购",
                            "服务期限2026年3月1日至2027年3月1日",
                            "金额（小写）¥288.00元",
                            "金额（大写）人民币贰佰捌拾捌元整",
                            "收款单位：云鸢网络",
                            "联系方式：电话0571-8888"};
    if (voided)
        expected << "作废"
                 << "原因：重复记账";
    for (const QString& each : expected)
        QVERIFY2(text.contains(each), qPrintable(each + " in " + text));
    // What the ledger keeps for itself stays off the customer's paper.
    QVERIFY(!text.contains("成本"));
    // Works both ways: the mark must be there for a voided entry and absent from a valid one.
    QCOMPARE(text.contains("作废"), voided);
}

void TestCustomerAccount::receiptPreviewsOnOnePage()
{
    openAccountFromGrid();
    selectEntry(0);
    int pages = 0;
    ModalAnswers<PrintPreviewWindow> previews({[&pages](PrintPreviewWindow& preview) {
        // The page count is waited for, as the preview may not have laid out its pages when it
        // first appears.
        QTRY_VERIFY(preview.findChild<QPrintPreviewWidget*>()->pageCount() > 0);
        // Copied out now, because the preview is closed before the test compares the number.
        pages = preview.findChild<QPrintPreviewWidget*>()->pageCount();
        preview.reject();
    }});
    QTest::mouseClick(button("收据预览按钮"), Qt::LeftButton);
    QCOMPARE(previews.shown(), 1);
    QCOMPARE(pages, 1);
}

void TestCustomerAccount::receiptThatCannotBeWrittenIsSaid()
{
    openAccountFromGrid();
    selectEntry(0);
    QTemporaryDir folder;
    // The folder "missing" does not exist, so the file cannot be created. The name also lacks its
    // ending, which the program is expected to add.
    const QString pdf = folder.filePath("missing/receipt");
    m_fixture->dialogs.expectSaveFile(pdf);
    QTest::mouseClick(button("收据PDF按钮"), Qt::LeftButton);
    const FakeDialogs::Box& said = m_fixture->dialogs.boxes().last();
    QCOMPARE(said.form, FakeDialogs::Form::Error);
    // The name it was given, with the ending it lacked.
    QVERIFY2(said.text.startsWith("无法写入文件“" + QDir::toNativeSeparators(pdf + ".pdf") + "”"),
             qPrintable(said.text));
    // The failed attempt leaves nothing behind: no partial file, and no folder created on the way.
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestCustomerAccount::windowKeepsTheSizeItWasGiven()
{
    // Closed, then left open when the program ends; sizes that the screen holds whole.
    const QRect screen = openAccountFromGrid().screen()->availableGeometry();
    // The two sizes differ, so the second check cannot pass on what the first round stored. On a
    // screen with 1920 x 1080 available they are 1880 x 960 and 1820 x 850.
    const QSize first = screen.size() - QSize(40, 120);
    const QSize second = screen.size() - QSize(100, 230);
    m_account->resize(first);
    m_account->close();
    // Ends the main window as well, so the size has to come from what was stored and not from a
    // window kept in memory.
    m_fixture->closeWindow();
    openAccountFromGrid();
    QCOMPARE(m_account->size(), first);
    m_account->resize(second);
    // This time the account window is still open when the main window closes, so its size must be
    // stored on that path too.
    m_fixture->closeWindow();
    // Stored as width, then height, parted by a comma.
    QCOMPARE(IniFile::read(m_fixture->programFolder() + "/set.ini", "窗口", "客户账目窗口", ""),
             QStringLiteral("%1,%2").arg(second.width()).arg(second.height()));
    openAccountFromGrid();
    QCOMPARE(m_account->size(), second);
}

void TestCustomerAccount::exportHoldsWhatTheListShows_data()
{
    QTest::addColumn<int>("filter"); // of the save dialog: 0 a workbook, 1 CSV in UTF-8
    QTest::newRow("workbook") << 0;
    QTest::newRow("CSV") << 1;
}

void TestCustomerAccount::exportHoldsWhatTheListShows()
{
    QFETCH(int, filter);
    // Beside the purchase, a payment whose note a spreadsheet would take for a formula, and a
    // refund that was voided.
    Ledger ledger(m_fixture->database());
    LedgerEntry payment;
    payment.customerNumber = m_customer;
    payment.kind = LedgerEntry::Kind::Payment;
    payment.receivedOn = QDate(2026, 12, 1);
    payment.amountCents = 5050;
    payment.note = "=1+2";
    const std::optional<qint64> paid = ledger.append(payment);
    // Copied from the payment, so customer and day are the same; kind, amount and note are then
    // replaced.
    LedgerEntry refund = payment;
    refund.kind = LedgerEntry::Kind::Refund;
    refund.amountCents = 2000;
    refund.note = "退一部分";
    const std::optional<qint64> refunded = ledger.append(refund);
    QVERIFY(paid && refunded);
    QCOMPARE(ledger.voidEntry(*refunded, "记错了"), Ledger::VoidOutcome::Voided);

    openAccountFromGrid();
    QCOMPARE(list()->topLevelItemCount(), 3);
    QTemporaryDir folder;
    const QString path = folder.filePath(filter == 0 ? "账目.xlsx" : "账目.csv");
    m_fixture->dialogs.expectSaveFile(path, filter);
    QTest::mouseClick(button("账目导出按钮"), Qt::LeftButton);
    const FakeDialogs::Box& offered = m_fixture->dialogs.boxes().first();
    QCOMPARE(offered.form, FakeDialogs::Form::SaveFile);
    // The proposed name ends in .xlsx for both rows, as a workbook is what is offered first; the
    // chosen filter and path decide what is written.
    QVERIFY2(offered.choices.value(0).endsWith(QString("/客户账目-%1.xlsx").arg(m_customer)),
             qPrintable(offered.choices.value(0)));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, "已导出到：" + QDir::toNativeSeparators(path));

    // The entry's number is given by the database, so it is taken from the list for comparison
    // with the file.
    const QString purchase = list()->topLevelItem(0)->text(0);
    if (filter == 0) {
        using namespace workbookParts;
        const QByteArray sheet = partOf(path, "xl/worksheets/sheet1.xml");
        const QStringList texts = sharedTexts(path);
        // Not a single formula element may be in the sheet, which covers the note =1+2.
        QVERIFY(!sheet.contains("<f>"));
        // Joins kind and value, so that one comparison shows whether a figure was written as a
        // number or as text. An empty cell comes out as a lone colon.
        const auto cell = [&](const char* reference) {
            const Cell written = cellOf(sheet, texts, reference);
            return written.kind + ":" + written.value;
        };
        QCOMPARE(cell("A1"), QString("text:编号"));
        QCOMPARE(cell("K1"), QString("text:作废"));
        QCOMPARE(cell("A2"), "number:" + purchase);
        QCOMPARE(cell("B2"), QString("text:新购"));
        QCOMPARE(cell("C2"), QString("date:46082")); // 2026-03-01
        QCOMPARE(cell("D2"), QString("number:288"));
        QCOMPARE(cell("E2"), QString("number:100"));
        QCOMPARE(cell("F2"), QString("number:188"));
        QCOMPARE(cell("G2"), QString("text:2026年3月1日 至 2027年3月1日"));
        // 5050 cents are written as the number 50.5; how many decimals are shown is not part of
        // the value.
        QCOMPARE(cell("D3"), QString("number:50.5"));
        QCOMPARE(cell("H3"), QString("text:=1+2"));
        QCOMPARE(cell("K3"), QString(":"));
        QCOMPARE(cell("A4"), "number:" + QString::number(*refunded));
        // The refund is stored as 2000 cents and exported with the sign that the list shows.
        QCOMPARE(cell("D4"), QString("number:-20"));
        QVERIFY2(cell("K4").startsWith("text:已作废：记错了（"), qPrintable(cell("K4")));
        // Nothing follows the last entry: the totals under the list are not exported as a row.
        QCOMPARE(cell("A5"), QString(":"));
    } else {
        QFile file(path);
        // Opened without text mode, so the line ends arrive as they were written and splitting at
        // CR LF is a real check.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
        QCOMPARE(lines.size(), 5); // the header, three entries, and the end of the last line
        QStringList header;
        for (int column = 0; column < list()->columnCount(); ++column)
            header << list()->headerItem()->text(column);
        // The file starts with a byte order mark, by which spreadsheet programs recognise UTF-8,
        // and the header equals the column titles of the list.
        QCOMPARE(lines[0], "\uFEFF" + header.join(','));
        QVERIFY2(lines[1].startsWith(purchase + ",新购,2026-03-01,288.00,100.00,188.00,"),
                 qPrintable(lines[1]));
        // A formula stays a text; a negative amount stays a number.
        QVERIFY2(lines[2].contains(",50.50,0.00,50.50,,'=1+2,"), qPrintable(lines[2]));
        QVERIFY2(lines[3].startsWith(QString::number(*refunded) + ",退款,2026-12-01,-20.00,"),
                 qPrintable(lines[3]));
        QVERIFY2(lines[3].contains(",已作废：记错了（"), qPrintable(lines[3]));
        QVERIFY(lines[4].isEmpty());
    }
}

void TestCustomerAccount::sentLogShowsTheMailOfThisCustomer()
{
    // Mail to this customer, and to another one.
    Database& db = m_fixture->database();
    const QDateTime sent(today, QTime(8, 0), Qt::UTC);
    // The second number need not belong to a stored customer; its mail only has to be in the log,
    // so that the window has something to leave out.
    for (const qint64 customer : {m_customer, m_customer + 1}) {
        // A sending is claimed first and its outcome recorded afterwards, with the same customer,
        // expiry day, step and time in both calls.
        QCOMPARE(SentLog::claim(db, customer, QDate(2027, 3, 1), 1, "tea@example.cn", sent),
                 SentLog::Claim::Claimed);
        QVERIFY(SentLog::record(db, customer, QDate(2027, 3, 1), 1, sent, SentLog::Outcome::Sent,
                                "250 OK", sent));
    }
    openAccountFromGrid();
    QTest::mouseClick(button("账目发送记录按钮"), Qt::LeftButton);
    // The log window is looked up by object name below the main window, and is null if the click
    // did not create it.
    auto* log = m_fixture->window().findChild<SentLogWindow*>("发送记录窗口");
    QVERIFY(log && log->isVisible());
    auto* rows = log->findChild<QTableWidget*>("发送记录表格");
    // Two mails are in the log and one row is shown, so the list is limited to the customer whose
    // account is open.
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->item(0, 1)->text(), QString::number(m_customer));
}

// Provides main() with an application object that can show widgets. The moc file has to be
// included below, because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestCustomerAccount)
#include "tst_customeraccount.moc"
