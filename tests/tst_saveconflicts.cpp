// Two seats on one customer. The window opens a customer on its edit page; another connection
// (another seat of the shared server, or another copy of the program on the same file) changes
// or deletes it; the user types a change and saves. Nothing may be written over the other
// seat's change until the user has seen it and chosen. On every engine.
#include "ConflictBox.h"
#include "TestDatabase.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "common/TextHelpers.h"
#include "widgets/GridControl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace userInput;

namespace {

// The expected texts are compared whole with what the program's boxes show, so rewording a title,
// a button or this message in the program means changing it here too.
const QString saved = "修改成功！点击确定后返回主界面！";
const QString changedTitle = "客户已在别处修改";
const QString deletedTitle = "客户已在别处删除";
const QStringList changedChoices = {"保留我的修改", "采用对方的修改"};
const QStringList deletedChoices = {"重新添加为新客户", "放弃修改"};
// Indexes into the two lists above, as expectChoice() takes them: 0 is the first button.
// Reordering a list without these would make the tests press the other button.
constexpr int keepMine = 0;
constexpr int takeTheirs = 1;
constexpr int addAgain = 0;
constexpr int discard = 1;
// Tab indexes of 选择夹1.
const int editPage = 3;
const int mainPage = 0;

} // namespace

// Each test follows one order: store a customer, open it in the window, let otherSeat() alter the
// row behind the window's back, type a new name, queue the answer, save. Results are then read
// through otherSeat(), so they show what reached the database and not merely what the page
// displays.
class TestSaveConflicts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void changedElsewhere_data();
    void changedElsewhere();
    void deletedElsewhere_data();
    void deletedElsewhere();
    void unchangedRowSavesAsBefore_data();
    void unchangedRowSavesAsBefore();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    // The second connection: what another seat does meanwhile.
    Database& otherSeat() { return m_fixture->database(); }
    // Takes literal SQL without bound values. The statements the tests pass have no where clause,
    // because the table holds a single customer.
    void otherSeatRuns(const QString& sql);
    // Opens the window and the one stored customer on the edit page.
    void openTheCustomer();
    void save() { QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton); }
    // The stored customer's texts by column name; empty when there is no such row.
    QHash<QString, QString> storedRow(qint64 bh);
    qint64 onlyCustomer();
    QStringList boxTexts();

    std::unique_ptr<WindowFixture> m_fixture;
};

// Global data: every test, with each of its own rows, runs once per engine.
void TestSaveConflicts::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestSaveConflicts::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    // Skipped before the fixture exists, which is why cleanup() tests m_fixture for null.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    const QString failure = m_fixture->useEngine(engine);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Database& db = otherSeat();
    // The second category is there for the row that moves the customer to 独立主机: the page's combo
    // box has to show it after theirs is taken.
    for (const QString& name : {"虚拟主机", "独立主机"})
        QVERIFY(db.execute(db.statements().insertCategory(name)));
}

void TestSaveConflicts::cleanup()
{
    // An answer that was queued but never asked for fails the test here, so a conflict box that
    // does not appear cannot pass unnoticed.
    if (m_fixture)
        QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestSaveConflicts::otherSeatRuns(const QString& sql)
{
    QVERIFY2(otherSeat().execute({sql, {}}), qPrintable(sql));
}

void TestSaveConflicts::openTheCustomer()
{
    m_fixture->openShown();
    // Grid row 1 is the first customer. What the page loads now is what a later save is compared
    // with, so the other seat's change must come after this call.
    doubleClickRow(form().主窗口高级表格, 1);
    QCOMPARE(form().选择夹1->currentIndex(), editPage);
}

QHash<QString, QString> TestSaveConflicts::storedRow(qint64 bh)
{
    QHash<QString, QString> row;
    Recordset stored = otherSeat().query(otherSeat().statements().selectCustomer(bh));
    if (stored.atEnd())
        return row;
    for (const char* column : {"xm", "dh", "qq", "fl", "bz", "gmrq", "dd"})
        row[column] = stored.field(QLatin1String(column)).toDisplayText();
    return row;
}

qint64 TestSaveConflicts::onlyCustomer()
{
    // -1 for no customer as well as for several, so a caller that checks for a positive number
    // also catches a duplicate.
    if (otherSeat().count(otherSeat().statements().countCustomers()) != 1)
        return -1;
    // Recordset fields are counted from 1 when asked for by number.
    return otherSeat().query({"select bh from khxx", {}}).field(1).toCount();
}

QStringList TestSaveConflicts::boxTexts()
{
    QStringList texts;
    for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes())
        texts << box.text;
    return texts;
}

void TestSaveConflicts::changedElsewhere_data()
{
    // SQL run before the window opens, so it belongs to the opened version and must not be listed
    // as a change; empty runs nothing.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("theirChange");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("choice");

    const QString phoneAndPrice = "update khxx set dh = '13900000000', dd = '15'";
    const QStringList phoneAndPriceLines = {"客户手机：13800138000 → 13900000000",
                                            "空间价格：12.50 → 15"};
    QTest::newRow("keep mine") << QString() << phoneAndPrice << phoneAndPriceLines << keepMine;
    QTest::newRow("take theirs") << QString() << phoneAndPrice << phoneAndPriceLines << takeTheirs;
    // A comparison that passed over the columns that were NULL would miss this change.
    QTest::newRow("NULL filled in")
        << "update khxx set qq = null"
        << "update khxx set qq = '777'" << QStringList{"QQ/旺旺：（空） → 777"} << keepMine;
    // The lines are expected in this fixed order, not in that of the update: fl, then bz (购买时间),
    // then gmrq (到期时间).
    QTest::newRow("dates and category")
        << QString() << "update khxx set gmrq = '2031-05-06', bz = '2013-04-08', fl = '独立主机'"
        << QStringList{"空间类型：虚拟主机 → 独立主机", "购买时间：2013年4月7日 → 2013年4月8日",
                       "到期时间：2030年1月1日 → 2031年5月6日"}
        << takeTheirs;
}

void TestSaveConflicts::changedElsewhere()
{
    QFETCH(QString, before);
    QFETCH(QString, theirChange);
    QFETCH(QStringList, listed);
    QFETCH(int, choice);
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a"));
    if (!before.isEmpty())
        otherSeatRuns(before);
    openTheCustomer();
    // Read from the page instead of written as constants, because the NULL row opens with no QQ:
    // keeping mine must then bring back that text and not leave 777.
    const QStringList opened = {form().电话编辑框->text(), form().QQ编辑框->text()};
    otherSeatRuns(theirChange);
    const QHash<QString, QString> theirs = storedRow(bh);
    retype(form().姓名编辑框, "mine");
    // Queued before the click, since the box is answered while save() is still running.
    m_fixture->dialogs.expectChoice(choice);
    save();

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Choice);
    QCOMPARE(boxes[0].title, changedTitle);
    QCOMPARE(boxes[0].choices, changedChoices);
    // The list compares the opened version with the stored one. The user's own edit, a to mine,
    // must not be in it.
    QCOMPARE(conflictBox::changeLines(boxes[0].text), listed);
    if (choice == keepMine) {
        // Past the conflict box there is just the success message.
        QCOMPARE(boxTexts().mid(1), QStringList{saved});
        const QHash<QString, QString> stored = storedRow(bh);
        QCOMPARE(stored["xm"], QString("mine"));
        // Every field as the page held it, over whatever the other seat wrote.
        QCOMPARE(stored["dh"], opened[0]);
        QCOMPARE(stored["qq"], opened[1]);
        QCOMPARE(stored["dd"], QString("12.50"));
        QCOMPARE(form().选择夹1->currentIndex(), mainPage);
        QCOMPARE(form().主窗口高级表格->cellText(1, 1), QString("mine"));
        QCOMPARE(rowTexts(form().超级列表框1, 0).mid(1, 2), QStringList({"mine", "修改"}));
        return;
    }
    // Taking theirs writes nothing and shows the stored customer on the page.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(storedRow(bh), theirs);
    QCOMPARE(form().选择夹1->currentIndex(), editPage);
    // This caption marks the page as still editing a stored customer; after leaving the edit it
    // reads 保存.
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    QCOMPARE(form().姓名编辑框->text(), theirs["xm"]);
    QCOMPARE(form().电话编辑框->text(), theirs["dh"]);
    QCOMPARE(form().价格编辑框->text(), theirs["dd"]);
    QCOMPARE(form().分类组合框->currentText(), theirs["fl"]);
    QCOMPARE(formatDateText(form().日期框1->date()), theirs["gmrq"]);
    QCOMPARE(formatDateText(form().日期框2->date()), theirs["bz"]);
    // The log gets no entry, as nothing was saved.
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    // Their version is now the one opened: the next save goes over it without asking.
    retype(form().姓名编辑框, "mine after all");
    // Forgets the first conflict box, so boxTexts() below holds the second save alone. No answer
    // is queued, as none should be needed.
    m_fixture->dialogs.clear();
    save();
    QCOMPARE(boxTexts(), QStringList{saved});
    QHash<QString, QString> expected = theirs;
    // The spaces typed into the name are not stored. The other columns stay theirs, for example dh
    // 13900000000 and not the 13800138000 first opened, which proves that the page was really
    // refilled.
    expected["xm"] = "mineafterall";
    QCOMPARE(storedRow(bh), expected);
}

void TestSaveConflicts::deletedElsewhere_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("added again") << addAgain;
    QTest::newRow("discarded") << discard;
}

void TestSaveConflicts::deletedElsewhere()
{
    QFETCH(int, choice);
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a"));
    openTheCustomer();
    otherSeatRuns("delete from khxx");
    retype(form().姓名编辑框, "mine");
    m_fixture->dialogs.expectChoice(choice);
    save();

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Choice);
    QCOMPARE(boxes[0].title, deletedTitle);
    QCOMPARE(boxes[0].choices, deletedChoices);
    // The box names the deleted customer by its number.
    QVERIFY2(boxes[0].text.contains(QString::number(bh)), qPrintable(boxes[0].text));
    // Either choice leaves the edit page and resets the button, so this is checked before the
    // branch.
    QCOMPARE(form().选择夹1->currentIndex(), mainPage);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    if (choice == discard) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(otherSeat().count(otherSeat().statements().countCustomers()), 0);
        QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
        return;
    }
    QCOMPARE(boxTexts().mid(1), QStringList{"已作为新客户重新添加！点击确定后返回主界面！"});
    // The customer comes back under a new number, and exactly once.
    const qint64 added = onlyCustomer();
    QVERIFY(added > 0 && added != bh);
    QCOMPARE(storedRow(added)["xm"], QString("mine"));
    // The phone was never retyped: with the row gone, it can only have come from the page.
    QCOMPARE(storedRow(added)["dh"], QString("13800138000"));
    QCOMPARE(gridRowTexts(form().主窗口高级表格, 1).mid(0, 2),
             QStringList({QString::number(added), "mine"}));
    // Logged as 增加, not 修改, since a new row was inserted.
    QCOMPARE(rowTexts(form().超级列表框1, 0).mid(1, 2), QStringList({"mine", "增加"}));
}

// Which stored values the comparison matches exactly is tested on the statement itself (in
// tst_database); here the page around it must behave as it did before there were two seats.
void TestSaveConflicts::unchangedRowSavesAsBefore_data()
{
    QTest::addColumn<QString>("insert");
    QTest::newRow("saved by the program") << QString();
    // An empty string and a NULL side by side: neither may be mistaken for a change when the page
    // is saved.
    QTest::newRow("NULL and empty columns")
        << "insert into khxx (xm, dh, qq, lr) values ('a', '', null, '1')";
}

void TestSaveConflicts::unchangedRowSavesAsBefore()
{
    QFETCH(QString, insert);
    if (insert.isEmpty())
        m_fixture->addCustomer(WindowFixture::customer("a"));
    else
        otherSeatRuns(insert);
    // Raw SQL returns no number, so both cases look it up.
    const qint64 bh = onlyCustomer();
    openTheCustomer();
    retype(form().姓名编辑框, "mine");
    save();

    // Exactly one box: a needless conflict question would add another and fail here.
    QCOMPARE(boxTexts(), QStringList{saved});
    QCOMPARE(storedRow(bh)["xm"], QString("mine"));
    QCOMPARE(form().选择夹1->currentIndex(), mainPage);
    QCOMPARE(form().主窗口高级表格->cellText(1, 1), QString("mine"));
}

QTEST_MAIN(TestSaveConflicts)
#include "tst_saveconflicts.moc"
