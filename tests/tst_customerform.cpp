// The add/modify page driven as a user drives it: the toolbar and the grid open it, the keyboard
// and the buttons fill and save it; the database rows, the grid, the tree, the log and the
// boxes shown are what is checked.
#include "UserInput.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "form/Tags.h"
#include "search/SearchPanel.h"
#include "widgets/GridControl.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace userInput;

namespace {

// Compared in full, with the leading space and the full-width punctuation, so any change to the
// form's text has to be repeated here.
const QString addHeading = " ◇新增客户信息（注：编号由系统自动生成，这里不用输入！）";
const QString modifyHeading = " ◇查看/修改客户信息（注：编号由系统自动生成，这里不可修改！）";
const QString addHint =
    "欢迎使用本软件！如果要连续添加请选择［连续添加］。\r\n查看相关信息请点击左侧按钮！";
const QString modifyHint = "欢迎使用本软件！修改完毕后记得保存噢！\r\n查看相关信息请点击左侧按钮！";
// The order matters. The type box and the tree are expected to list them this way, so one press of
// the down key goes from 虚拟主机 to 独立主机, and the tree's child 1 is 独立主机.
const QStringList categories = {"虚拟主机", "独立主机", "VPS"};

} // namespace

// A test first puts customers into the fixture's database, then opens the window, works on the
// page through mouse and keyboard, and compares what was stored with what is shown. Page 3 of 选择夹1
// is the add/modify page and page 0 the main one; the caption of the save button tells the two
// modes of the page apart.
class TestCustomerForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void entryPointsOpenThePage_data();
    void entryPointsOpenThePage();
    void addsCustomers_data();
    void addsCustomers();
    void refusesHostNameOfSpaces_data();
    void refusesHostNameOfSpaces();
    void asksForProfitBeforeName();
    void computesProfit_data();
    void computesProfit();
    void priceBoxesTakeDigitsAndMinusOnly_data();
    void priceBoxesTakeDigitsAndMinusOnly();
    void modifiesRowOfFilteredGrid();
    void unreadableDatesSaveBackAsShown();
    void opensCustomerOfVanishedCategory_data();
    void opensCustomerOfVanishedCategory();
    void unreadableCustomerLeavesPageAsItWas_data();
    void unreadableCustomerLeavesPageAsItWas();
    void failedSaveKeepsWhatWasTyped_data();
    void failedSaveKeepsWhatWasTyped();
    void modifyOfDeletedCustomerIsNotReportedSaved();
    void returnKeepsAddInputDiscardsModifyInput();
    void clearEmptiesTheEightTextBoxes();

private:
    MainWindow& openWindow();
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    QList<QLineEdit*> textBoxes();
    QStringList textBoxTexts();
    void clickToolbar(int entry) { clickToolbarEntry(form().工具条1, form().工具条1项目[entry]); }
    // Also presses 按钮1, which computes the profit, so a save right after it passes the check for a
    // missing profit.
    void fillIn(const QString& name, const QString& price, const QString& cost);
    qint64 customerCount();
    Recordset storedCustomer(qint64 bh);
    // Boxes pile up over a test, so this holds only if a single one was shown since the start or
    // since dialogs.clear().
    void expectOneBox(FakeDialogs::Form form, const QString& text);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCustomerForm::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    // Categories must be stored before the window opens, since each test expects the type box to
    // be filled from them.
    for (const QString& name : categories)
        QVERIFY(db.execute(db.statements().insertCategory(name)));
}

void TestCustomerForm::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

MainWindow& TestCustomerForm::openWindow() { return m_fixture->openShown(); }

// The order is part of the contract: the lists that textBoxTexts() is compared with follow it.
QList<QLineEdit*> TestCustomerForm::textBoxes()
{
    return {form().姓名编辑框, form().电话编辑框, form().QQ编辑框,   form().邮箱编辑框,
            form().域名编辑框, form().价格编辑框, form().成本编辑框, form().利润编辑框};
}

QStringList TestCustomerForm::textBoxTexts()
{
    QStringList texts;
    for (const QLineEdit* box : textBoxes())
        texts << box->text();
    return texts;
}

void TestCustomerForm::fillIn(const QString& name, const QString& price, const QString& cost)
{
    type(form().姓名编辑框, name);
    type(form().价格编辑框, price);
    type(form().成本编辑框, cost);
    QTest::mouseClick(form().按钮1, Qt::LeftButton);
}

qint64 TestCustomerForm::customerCount()
{
    // Dereferenced without a test, so not to be called after khxx was dropped.
    return *m_fixture->window().database().count(
        m_fixture->window().database().statements().countCustomers());
}

// Reads through the window's own database, so a test sees what was really stored and not what the
// grid claims.
Recordset TestCustomerForm::storedCustomer(qint64 bh)
{
    Database& db = m_fixture->window().database();
    return db.query(db.statements().selectCustomer(bh));
}

void TestCustomerForm::expectOneBox(FakeDialogs::Form boxForm, const QString& text)
{
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    // A failed comparison here leaves only this helper. The calling test goes on, but is already
    // marked as failed.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].form, boxForm);
    QCOMPARE(boxes[0].title, QString("信息："));
    QCOMPARE(boxes[0].text, text);
}

void TestCustomerForm::entryPointsOpenThePage_data()
{
    // Names the way in: "toolbar" with the entry's index at the end, "double-click", or else the
    // text of an entry in the grid's menu.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("toolbar 新增客户") << "toolbar 1"
                                      << "保存";
    QTest::newRow("menu 新增") << "新增"
                               << "保存";
    QTest::newRow("toolbar 修改客户") << "toolbar 2"
                                      << "修改保存";
    QTest::newRow("menu 查看/修改") << "查看/修改"
                                    << "修改保存";
    QTest::newRow("double-click") << "double-click"
                                  << "修改保存";
}

void TestCustomerForm::entryPointsOpenThePage()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    m_fixture->addCustomer(WindowFixture::customer("a"));
    m_fixture->addCustomer(WindowFixture::customer("b"));
    openWindow();
    if (entry.startsWith("toolbar")) {
        // Row 2 is chosen for adding as well, to show that an add does not pick up the selected
        // customer.
        clickRow(grid(), 2);
        clickToolbar(entry.back().digitValue());
    } else if (entry == "double-click") {
        doubleClickRow(grid(), 2);
    } else {
        chooseFromRowMenu(grid(), 2, form().主窗口弹出窗口, entry);
    }
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QCOMPARE(form().保存客户信息按钮->text(), caption);
    // Adding starts with an empty name; modifying shows that of row 2.
    QCOMPARE(form().姓名编辑框->text(), QString(caption == "保存" ? "" : "b"));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestCustomerForm::addsCustomers_data()
{
    QTest::addColumn<bool>("continuous");
    QTest::newRow("one at a time") << false;
    QTest::newRow("continuous") << true;
}

void TestCustomerForm::addsCustomers()
{
    QFETCH(bool, continuous);
    // With one customer already there, the new one has to be appended as row 2.
    m_fixture->addCustomer(WindowFixture::customer("old"));
    openWindow();
    // The add command closes an open search panel before it opens the page.
    m_fixture->window().searchPanel().toggleSearchPanel();
    clickToolbar(1);
    QVERIFY(!form().查找外形框->isVisible());
    // Forgets whatever was played so far, so that the list checked after the save holds the sound
    // of adding and nothing else.
    m_fixture->sounds.clear();
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QCOMPARE(form().新增标签->text(), addHeading);
    QCOMPARE(m_fixture->window().focusWidget(), form().姓名编辑框);
    QComboBox* types = form().分类组合框;
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->currentText(), QString("虚拟主机"));

    if (continuous)
        QTest::mouseClick(form().连续添加客户信息选择框, Qt::LeftButton);
    // The spaces around the phone number and after the domain stay as typed; only the name loses
    // its spaces.
    type(form().电话编辑框, " 138 0000 ");
    type(form().QQ编辑框, "10001");
    type(form().邮箱编辑框, "主机@例子.cn");
    type(form().域名编辑框, "www.例子.cn ");
    // The name holds an ASCII and a full-width space. Both go, leaving "myhost墨鸢".
    fillIn("my host　墨鸢", "100", "35");
    QCOMPARE(form().利润编辑框->text(), QString("65"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    // 日期框2 feeds the earlier of the two date columns and 日期框1 the later, against the order of
    // their numbers.
    form().日期框2->setDate(QDate(2024, 5, 6));
    form().日期框1->setDate(QDate(2025, 5, 6));
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    QCOMPARE(customerCount(), 2);
    // The number is given by the database, so it is read from the grid and then used to find the
    // stored row.
    const QString bh = grid()->cellText(2, 0);
    Recordset stored = storedCustomer(bh.toLongLong());
    const QStringList expected = {
        bh,         "myhost墨鸢",   " 138 0000 ",   "10001", "主机@例子.cn", "www.例子.cn ",
        "独立主机", "2024年5月6日", "2025年5月6日", "100",   "35",           "65"};
    // The list starts at field 1, as field 0 is not one of the columns the grid shows. The same
    // list is then held against the grid, so both must agree.
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(stored.field(column + 1).toDisplayText(), expected[column]);
    QCOMPARE(gridRowTexts(grid(), 2), expected);
    QCOMPARE(form().主窗口树型框->topLevelItem(0)->text(0), QString("全部-[2]"));
    // The customer is counted under the type chosen with the down key, not under the one the page
    // opened with.
    QCOMPARE(form().主窗口树型框->topLevelItem(0)->child(1)->text(0), QString("独立主机-[1]"));
    QCOMPARE(rowTexts(form().超级列表框1, 0),
             QStringList({"1", "myhost墨鸢", "增加", "2008年3月5日14时7分9秒"}));
    QCOMPARE(m_fixture->sounds.played(), QList<Sound>{Sound::Add});

    // Ready for the next customer: the texts go, the space type and the dates stay.
    QCOMPARE(textBoxTexts(), QStringList(8));
    QCOMPARE(types->currentText(), QString("独立主机"));
    QCOMPARE(form().日期框2->date(), QDate(2024, 5, 6));
    QCOMPARE(form().日期框1->date(), QDate(2025, 5, 6));
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    // Continuous adding stays on the page and puts the focus back on the name; otherwise the save
    // returns to the main page.
    QCOMPARE(form().选择夹1->currentIndex(), continuous ? 3 : 0);
    if (continuous)
        QCOMPARE(m_fixture->window().focusWidget(), form().姓名编辑框);
}

void TestCustomerForm::refusesHostNameOfSpaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ASCII spaces") << "   ";
    QTest::newRow("full-width spaces") << "　　";
    QTest::newRow("both") << " 　 ";
}

void TestCustomerForm::refusesHostNameOfSpaces()
{
    QFETCH(QString, name);
    openWindow();
    clickToolbar(1);
    // The profit is computed as well, because it is checked before the name; without it the box
    // would be about the profit.
    fillIn(name, "10", "5");
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    expectOneBox(FakeDialogs::Form::Information, "『客户姓名』必须填写！");
    QCOMPARE(customerCount(), 0);
    // The refused name stays in the box just as typed, spaces included.
    QCOMPARE(form().姓名编辑框->text(), name);
    QCOMPARE(form().利润编辑框->text(), QString("5"));
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
}

void TestCustomerForm::asksForProfitBeforeName()
{
    openWindow();
    clickToolbar(1);
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    // Name and profit are both missing, yet one box is shown: the profit is checked first and the
    // save stops there. This box is of the plain form, while the one about the name is an
    // information box.
    expectOneBox(FakeDialogs::Form::Plain, "请计算利润！");
    QCOMPARE(customerCount(), 0);

    // A profit of 0 is a profit.
    m_fixture->dialogs.clear();
    type(form().姓名编辑框, "a");
    type(form().利润编辑框, "0");
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    QCOMPARE(customerCount(), 1);
}

void TestCustomerForm::computesProfit_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("profit");
    QTest::newRow("price less cost") << "100"
                                     << "35"
                                     << "65";
    // An empty price or cost counts as 0.
    QTest::newRow("no cost") << "100"
                             << ""
                             << "100";
    QTest::newRow("nothing") << ""
                             << ""
                             << "0";
    QTest::newRow("loss") << "-5"
                          << "10"
                          << "-15";
    // The price is read as a number, so 007 gives 7, and a lone minus sign as the cost counts as
    // 0.
    QTest::newRow("leading zeros") << "007"
                                   << "-"
                                   << "7";
}

void TestCustomerForm::computesProfit()
{
    QFETCH(QString, price);
    QFETCH(QString, cost);
    QFETCH(QString, profit);
    openWindow();
    clickToolbar(1);
    // Whatever stood in the profit box must be replaced, not added to. Letters can be typed here,
    // unlike in the price and cost boxes.
    type(form().利润编辑框, "stale");
    fillIn("a", price, cost);
    QCOMPARE(form().利润编辑框->text(), profit);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestCustomerForm::priceBoxesTakeDigitsAndMinusOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Characters are judged one at a time, without a look at the number they form: of 1a2.5 -x
    // there remain 1, 2, 5 and the minus, even at the end.
    QTest::newRow("typed") << "keys"
                           << "1a2.5 -x"
                           << "125-";
    // A paste is filtered, not refused as a whole. The point goes like any other character, so 12元
    // 5.0 becomes 1250.
    QTest::newRow("Ctrl+V") << "paste"
                            << "12元 5.0"
                            << "1250";
    QTest::newRow("Shift+Insert") << "shift-insert"
                                  << "-3 abc"
                                  << "-3";
    QTest::newRow("context menu") << "context menu"
                                  << "5,000 元"
                                  << "5000";
    // Full-width digits are not accepted as digits, so of １２元4 only the 4 is left.
    QTest::newRow("input method") << "input method"
                                  << "１２元4"
                                  << "4";
    QTest::newRow("input method, all allowed") << "input method"
                                               << "-42"
                                               << "-42";
    QTest::newRow("drop") << "drop"
                          << "7 天"
                          << "7";
    QTest::newRow("drop, all allowed") << "drop"
                                       << "78"
                                       << "78";
}

void TestCustomerForm::priceBoxesTakeDigitsAndMinusOnly()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    openWindow();
    clickToolbar(1);
    // Both boxes carry the filter. Each starts empty, so the result is the filtered text alone.
    for (QLineEdit* box : {form().价格编辑框, form().成本编辑框}) {
        box->setFocus();
        if (how == "keys") {
            QTest::keyClicks(box, text);
        } else if (how == "paste" || how == "shift-insert") {
            QGuiApplication::clipboard()->setText(text);
            if (how == "paste")
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (how == "context menu") {
            QGuiApplication::clipboard()->setText(text);
            pasteFromContextMenu(box);
        } else if (how == "input method") {
            // Text from an input method arrives in an event of its own and not as key presses, so
            // a filter on keys alone would let it through.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(box, &commit);
        } else {
            // The events hold just a pointer to the data, so it has to live until the drop has
            // been handled. The enter event goes first, as in a real drag.
            QMimeData data;
            data.setText(text);
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        }
        QCOMPARE(box->text(), expected);
        // Editing keys still work.
        QTest::keyClick(box, Qt::Key_Backspace);
        // Backspace must get past the filter and take one character off the end; 7 becomes an
        // empty text.
        QCOMPARE(box->text(), expected.chopped(1));
    }
}

void TestCustomerForm::modifiesRowOfFilteredGrid()
{
    // b is of another type, so a grid filtered by 虚拟主机 shows a and c. c is then row 2 there,
    // though it was added third, and a save that mixed up row and customer number would hit the
    // wrong one.
    CustomerRecord a = WindowFixture::customer("a", "虚拟主机");
    CustomerRecord b = WindowFixture::customer("b", "独立主机");
    CustomerRecord c = WindowFixture::customer("c", "虚拟主机", QDate(2031, 1, 1));
    // A price with a point cannot be typed into the box, but one that is already stored must be
    // shown whole.
    c.price = "12.50";
    for (const CustomerRecord& customer : {a, b, c})
        m_fixture->addCustomer(customer);
    MainWindow& window = openWindow();
    window.customerGrid().loadCustomerGrid(CustomerFilter::inCategory("虚拟主机"));
    QCOMPARE(grid()->cellText(2, 1), QString("c"));
    const QString number = grid()->cellText(2, 0);

    doubleClickRow(grid(), 2);
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QCOMPARE(textBoxTexts(), QStringList({"c", "13800138000", "10001", "c@example.com",
                                          "www.example.cn", "12.50", "10", "2.5"}));
    QCOMPARE(form().分类组合框->currentText(), QString("虚拟主机"));
    QCOMPARE(form().日期框2->date(), QDate(2013, 4, 7));
    QCOMPARE(form().日期框1->date(), QDate(2031, 1, 1));
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    QCOMPARE(form().新增标签->text(), modifyHeading);
    QCOMPARE(form().标签2->text(), modifyHint);
    QCOMPARE(form().id->text(), "本记录编号为：【" + number + "】");
    // The tag keeps the bare number while the label wraps it in words for the user.
    QCOMPARE(tag(form().id).toString(), number);
    // The button's tag marks the mode along with its caption; "2" goes with modifying.
    QCOMPARE(tag(form().保存客户信息按钮).toString(), QString("2"));
    // Adding one after another makes no sense while an existing customer is open.
    QVERIFY(!form().连续添加客户信息选择框->isEnabled());
    QCOMPARE(window.focusWidget(), form().姓名编辑框);

    retype(form().姓名编辑框, "new c");
    // The stored price keeps its point while digits are typed after it.
    QTest::keyClick(form().价格编辑框, Qt::Key_End);
    type(form().价格编辑框, "3");
    form().分类组合框->setFocus();
    // One step down, from 虚拟主机 to 独立主机, takes the customer out of the category the grid shows.
    QTest::keyClick(form().分类组合框, Qt::Key_Down);
    form().日期框2->setDate(QDate(2012, 1, 2));
    form().日期框1->setDate(QDate(2032, 2, 3));
    m_fixture->clock.time = QDateTime(QDate(2009, 6, 1), QTime(8, 0));
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    expectOneBox(FakeDialogs::Form::Information, "修改成功！点击确定后返回主界面！");
    // 12.50 with a 3 typed at its end is 12.503. The profit stays 2.5 because the button that
    // computes it was not pressed.
    const QStringList expected = {number,          "newc",           "13800138000", "10001",
                                  "c@example.com", "www.example.cn", "独立主机",    "2012年1月2日",
                                  "2032年2月3日",  "12.503",         "10",          "2.5"};
    // The row stays where it was, although it no longer belongs to the category shown.
    QCOMPARE(gridRowTexts(grid(), 2), expected);
    QCOMPARE(grid()->cellText(1, 1), QString("a"));
    // The changed row is written in place, so no third one may appear.
    QCOMPARE(grid()->cellText(3, 0), QString());
    Recordset stored = storedCustomer(number.toLongLong());
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(stored.field(column + 1).toDisplayText(), expected[column]);
    QCOMPARE(rowTexts(form().超级列表框1, 0),
             QStringList({"1", "newc", "修改", "2009年6月1日8时"}));
    // Of the two customers of this type one moved away, so the tree must be counted afresh after a
    // modification too.
    QCOMPARE(form().主窗口树型框->topLevelItem(0)->child(0)->text(0), QString("虚拟主机-[1]"));
    QVERIFY(m_fixture->sounds.played().isEmpty());

    // Back on the main page in add mode.
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    QVERIFY(form().连续添加客户信息选择框->isEnabled());
    QCOMPARE(form().新增标签->text(), addHeading);
    QCOMPARE(form().标签2->text(), addHint);
    QCOMPARE(textBoxTexts(), QStringList(8));
    // 日期框1 goes back to today by the fixture's clock, whereas 日期框2 keeps the date just saved.
    QCOMPARE(form().日期框1->date(), QDate(2009, 6, 1));
    QCOMPARE(form().日期框2->date(), QDate(2012, 1, 2));
    QCOMPARE(form().id->text(), QString());
    // The number must be gone, so that the next save adds a customer instead of changing this one.
    QCOMPARE(tag(form().id).toString(), QString());
}

// The row is written with plain SQL to leave the dates out. It does carry a profit, because the
// save further down would otherwise stop to ask for one.
void TestCustomerForm::unreadableDatesSaveBackAsShown()
{
    // Never written: both dates read as NULL, which shows as 1 January 100.
    QVERIFY(m_fixture->database().execute({"insert into khxx (xm, lr) values ('a', '1')", {}}));
    openWindow();
    doubleClickRow(grid(), 1);
    QCOMPARE(form().日期框2->date(), QDate(100, 1, 1));
    QCOMPARE(form().日期框1->date(), QDate(100, 1, 1));
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    expectOneBox(FakeDialogs::Form::Information, "修改成功！点击确定后返回主界面！");
    // Saving without touching the dates writes what the page showed, so a NULL becomes a real date
    // from then on.
    QCOMPARE(grid()->cellText(1, 7), QString("100年1月1日"));
    Recordset stored = storedCustomer(grid()->cellText(1, 0).toLongLong());
    QCOMPARE(stored.field("bz").toDate().date(), QDate(100, 1, 1));
    QCOMPARE(stored.field("gmrq").toDate().date(), QDate(100, 1, 1));
}

void TestCustomerForm::opensCustomerOfVanishedCategory_data()
{
    QTest::addColumn<bool>("withCategories");
    QTest::addColumn<QString>("saved");
    QTest::newRow("first category chosen") << true << "虚拟主机";
    QTest::newRow("no categories at all") << false << "";
}

void TestCustomerForm::opensCustomerOfVanishedCategory()
{
    QFETCH(bool, withCategories);
    QFETCH(QString, saved);
    // Has to happen before the window opens, or the type box would still hold the categories that
    // init stored.
    if (!withCategories)
        QVERIFY(m_fixture->database().execute({"delete from lb", {}}));
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a", "已撤销的类别"));
    openWindow();
    doubleClickRow(grid(), 1);
    QCOMPARE(form().分类组合框->currentText(), saved);
    // -1 means nothing is chosen, which is possible only when the list is empty; otherwise the
    // first entry stands in for the lost category.
    QCOMPARE(form().分类组合框->currentIndex(), withCategories ? 0 : -1);
    // The user changes nothing, yet the save stores the type the box shows, so the vanished
    // category is overwritten in the database and in the grid.
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    expectOneBox(FakeDialogs::Form::Information, "修改成功！点击确定后返回主界面！");
    QCOMPARE(storedCustomer(bh).field("fl").toDisplayText(), saved);
    QCOMPARE(grid()->cellText(1, 6), saved);
}

void TestCustomerForm::unreadableCustomerLeavesPageAsItWas_data()
{
    // SQL run while the window is open. The first leaves a query that works but finds no row, the
    // second makes the query fail; both must end in the same message.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("deleted by another seat") << "delete from khxx";
    QTest::newRow("table gone") << "drop table khxx";
}

void TestCustomerForm::unreadableCustomerLeavesPageAsItWas()
{
    QFETCH(QString, meanwhile);
    m_fixture->addCustomer(WindowFixture::customer("a"));
    MainWindow& window = openWindow();
    // Input left on the add page stays there.
    clickToolbar(1);
    type(form().姓名编辑框, "typed");
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);

    // Run after the grid was loaded, so row 1 can still be double-clicked although its customer
    // can no longer be read.
    QVERIFY(window.database().execute({meanwhile, {}}));
    doubleClickRow(grid(), 1);
    expectOneBox(FakeDialogs::Form::Information, "数据库读取错误，请重新进行相关操作！");
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    QCOMPARE(form().id->text(), QString());
    QCOMPARE(tag(form().id).toString(), QString());
    QVERIFY(form().连续添加客户信息选择框->isEnabled());
    // The record has to be read before the page is touched. If the page were emptied or switched
    // first, the input left from adding would be lost.
    QCOMPARE(form().姓名编辑框->text(), QString("typed"));
    QCOMPARE(form().新增标签->text(), addHeading);
}

void TestCustomerForm::failedSaveKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("add") << false << "添加错误！"
                         << "保存";
    QTest::newRow("modify") << true << "修改失败！请重新修改！"
                            << "修改保存";
}

void TestCustomerForm::failedSaveKeepsWhatWasTyped()
{
    QFETCH(bool, modify);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    m_fixture->addCustomer(WindowFixture::customer("a"));
    MainWindow& window = openWindow();
    if (modify)
        doubleClickRow(grid(), 1);
    else
        clickToolbar(1);
    // In modify mode the boxes hold the customer's data, and the typing below would be added to
    // it.
    for (QLineEdit* box : textBoxes())
        box->clear();
    type(form().电话编辑框, "电话 1");
    type(form().QQ编辑框, "qq");
    type(form().邮箱编辑框, "e@m");
    type(form().域名编辑框, "域名");
    fillIn("名 字", "9", "4");
    form().日期框1->setDate(QDate(2040, 1, 2));
    // Taken after the profit was computed, so it holds the 5 from 9 less 4 as well as the typed
    // texts.
    const QStringList typed = textBoxTexts();
    // Dropped only now, because opening the page for modifying has to read the customer first.
    // From here on the save can only fail.
    QVERIFY(window.database().execute({"drop table khxx", {}}));
    m_fixture->sounds.clear();
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    expectOneBox(FakeDialogs::Form::Information, message);
    QCOMPARE(textBoxTexts(), typed);
    QCOMPARE(form().日期框1->date(), QDate(2040, 1, 2));
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    // The mode is kept, so that a second press of the button tries the same kind of save again.
    QCOMPARE(form().保存客户信息按钮->text(), caption);
    // The grid may change only after the database has accepted the save.
    QCOMPARE(grid()->cellText(1, 1), QString("a"));
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    QVERIFY(m_fixture->sounds.played().isEmpty());
}

void TestCustomerForm::modifyOfDeletedCustomerIsNotReportedSaved()
{
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a"));
    MainWindow& window = openWindow();
    doubleClickRow(grid(), 1);
    retype(form().姓名编辑框, "renamed");
    Database& db = window.database();
    // Deleted through the database and not the window, as another user would. The table is still
    // there, so the update itself succeeds and merely finds no row, which must be told apart from
    // a real save.
    QVERIFY(db.execute(db.statements().deleteCustomer(bh)));
    // Closed without a choice: nothing is written and the page keeps what was typed.
    m_fixture->dialogs.expectChoice(std::nullopt);
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes()[0].title, QString("客户已在别处删除"));
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    QCOMPARE(form().姓名编辑框->text(), QString("renamed"));
    // The grid keeps the old name; neither the new one nor the removal shows until the user has
    // decided.
    QCOMPARE(grid()->cellText(1, 1), QString("a"));
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    // The customer must not be written back without having been asked for.
    QCOMPARE(customerCount(), 0);
}

void TestCustomerForm::returnKeepsAddInputDiscardsModifyInput()
{
    m_fixture->addCustomer(WindowFixture::customer("a"));
    openWindow();
    clickToolbar(1);
    type(form().姓名编辑框, "kept");
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    QCOMPARE(form().姓名编辑框->text(), QString("kept"));
    // Until the next add, which starts empty.
    clickToolbar(1);
    // Going back kept the text, but the add command empties the page each time it is used.
    QCOMPARE(form().姓名编辑框->text(), QString());
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);

    doubleClickRow(grid(), 1);
    retype(form().姓名编辑框, "discarded");
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    // Text typed while modifying must not turn up on the add page, where it could be saved as a
    // new customer.
    QCOMPARE(textBoxTexts(), QStringList(8));
    QCOMPARE(form().日期框1->date(), m_fixture->clock.time.date());
    // Left over from the customer that was open: leaving modify mode resets 日期框1 alone.
    QCOMPARE(form().日期框2->date(), QDate(2013, 4, 7));
    QCOMPARE(grid()->cellText(1, 1), QString("a"));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestCustomerForm::clearEmptiesTheEightTextBoxes()
{
    // The type is not the first in the list, so a clear that also reset the type box would be
    // noticed.
    m_fixture->addCustomer(WindowFixture::customer("a", "独立主机"));
    openWindow();
    doubleClickRow(grid(), 1);
    QTest::mouseClick(form().清空客户信息按钮, Qt::LeftButton);
    QCOMPARE(textBoxTexts(), QStringList(8));
    QCOMPARE(form().分类组合框->currentText(), QString("独立主机"));
    QCOMPARE(form().日期框2->date(), QDate(2013, 4, 7));
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    // The number stays as well, so a save after clearing still goes to this customer.
    QVERIFY(!form().id->text().isEmpty());
}

QTEST_MAIN(TestCustomerForm)
#include "tst_customerform.moc"
