// Two seats on one customer, and this one deletes it. The window shows a customer (in its grid,
// or open on the edit page); another connection changes or deletes it; the user deletes it here.
// The other seat's change must not go without a word: the user sees what changed and chooses.
// On every engine.
#include "ConflictBox.h"
#include "TestDatabase.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "common/TextHelpers.h"
#include "widgets/GridControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace userInput;

namespace {

const QString changedTitle = "客户已在别处修改";
const QStringList changedChoices = {"删除现在的客户", "不删除"};
constexpr int deleteNow = 0;
constexpr int keep = 1;
const int editPage = 3;
const int mainPage = 0;
constexpr int phoneColumn = 2;
constexpr int expiryColumn = 8;

} // namespace

class TestDeleteConflicts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void changedElsewhere_data();
    void changedElsewhere();
    void deletedElsewhere_data();
    void deletedElsewhere();
    void unchangedRowDeletesAsBefore_data();
    void unchangedRowDeletesAsBefore();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    // The second connection: what another seat does meanwhile.
    Database& otherSeat() { return m_fixture->database(); }
    void otherSeatRuns(const QString& sql);
    // Shows the window; on the edit page too when onView.
    void showTheCustomer(bool onView);
    // 删除客户 on the toolbar: the grid's cursor row, or the customer on view.
    void deleteIt() { clickToolbarEntry(form().工具条1, form().工具条1项目[3]); }
    qint64 customerCount() { return *otherSeat().count(otherSeat().statements().countCustomers()); }
    QString treeRoot() { return form().主窗口树型框->topLevelItem(0)->text(0); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestDeleteConflicts::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestDeleteConflicts::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    const QString failure = m_fixture->useEngine(engine);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Database& db = otherSeat();
    for (const QString& name : {"虚拟主机", "独立主机"})
        QVERIFY(db.execute(db.statements().insertCategory(name)));
}

void TestDeleteConflicts::cleanup()
{
    if (m_fixture)
        QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestDeleteConflicts::otherSeatRuns(const QString& sql)
{
    QVERIFY2(otherSeat().execute({sql, {}}), qPrintable(sql));
}

void TestDeleteConflicts::showTheCustomer(bool onView)
{
    m_fixture->openShown();
    if (onView) {
        doubleClickRow(grid(), 1);
        QCOMPARE(form().选择夹1->currentIndex(), editPage);
        retype(form().姓名编辑框, "typed on the page");
    } else {
        clickRow(grid(), 1);
    }
}

void TestDeleteConflicts::changedElsewhere_data()
{
    QTest::addColumn<bool>("onView");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("theirChange");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("choice");

    // A renewal and a new phone number: what a deletion by number alone threw away.
    const QString renewal = "update khxx set dh = '13900000000', gmrq = '2031-05-06'";
    const QStringList renewalLines = {"客户手机：13800138000 → 13900000000",
                                      "到期时间：2030年1月1日 → 2031年5月6日"};
    for (const bool onView : {false, true}) {
        const char* where = onView ? "on view" : "in the grid";
        QTest::addRow("%s, deleted as it is now", where)
            << onView << QString() << renewal << renewalLines << deleteNow;
        QTest::addRow("%s, kept", where) << onView << QString() << renewal << renewalLines << keep;
        // A comparison that passed over the columns that were NULL would miss this change.
        QTest::addRow("%s, NULL filled in", where)
            << onView << "update khxx set qq = null"
            << "update khxx set qq = '777'" << QStringList{"QQ/旺旺：（空） → 777"} << keep;
    }
}

void TestDeleteConflicts::changedElsewhere()
{
    QFETCH(bool, onView);
    QFETCH(QString, before);
    QFETCH(QString, theirChange);
    QFETCH(QStringList, listed);
    QFETCH(int, choice);
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a"));
    if (!before.isEmpty())
        otherSeatRuns(before);
    showTheCustomer(onView);
    otherSeatRuns(theirChange);
    m_fixture->dialogs.expectConfirm(true);
    m_fixture->dialogs.expectChoice(choice);
    deleteIt();

    // The question the user always gets, as ever, then what changed.
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text,
             QString(onView ? "真要删除您查看的这条记录吗？-[a]" : "真要删除这条记录吗？-[a]"));
    QCOMPARE(boxes[1].form, FakeDialogs::Form::Choice);
    QCOMPARE(boxes[1].title, changedTitle);
    QCOMPARE(boxes[1].choices, changedChoices);
    QVERIFY2(boxes[1].text.contains(QString::number(bh)), qPrintable(boxes[1].text));
    QCOMPARE(conflictBox::changeLines(boxes[1].text), listed);
    if (choice == deleteNow) {
        QCOMPARE(customerCount(), 0);
        QCOMPARE(grid()->cellText(1, 0), QString());
        QCOMPARE(rowTexts(form().超级列表框1, 0).mid(1, 2), QStringList({"a", "删除"}));
        QCOMPARE(m_fixture->sounds.played(), QList<Sound>{Sound::Delete});
        QCOMPARE(treeRoot(), QString("全部-[0]"));
        QCOMPARE(form().选择夹1->currentIndex(), mainPage);
        QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
        return;
    }
    // Kept: nothing written or logged, and what was shown out of date now shows what is stored.
    QCOMPARE(customerCount(), 1);
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    QVERIFY(m_fixture->sounds.played().isEmpty());
    Recordset stored = otherSeat().query(otherSeat().statements().selectCustomer(bh));
    QCOMPARE(grid()->cellText(1, phoneColumn), stored.field("dh").toDisplayText());
    QCOMPARE(grid()->cellText(1, expiryColumn),
             formatDateText(stored.field("gmrq").toDate().date()));
    QCOMPARE(grid()->cellText(1, 3), stored.field("qq").toDisplayText());
    QCOMPARE(form().选择夹1->currentIndex(), onView ? editPage : mainPage);
    if (!onView)
        return;
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    QCOMPARE(form().电话编辑框->text(), stored.field("dh").toDisplayText());
    QCOMPARE(form().QQ编辑框->text(), stored.field("qq").toDisplayText());
    QCOMPARE(form().姓名编辑框->text(), QString("a"));
    // Their version is now the one on view: deleting it again asks nothing more.
    stored.close();
    m_fixture->dialogs.clear();
    m_fixture->dialogs.expectConfirm(true);
    deleteIt();
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(customerCount(), 0);
}

void TestDeleteConflicts::deletedElsewhere_data()
{
    QTest::addColumn<bool>("onView");
    QTest::newRow("in the grid") << false;
    QTest::newRow("on view") << true;
}

void TestDeleteConflicts::deletedElsewhere()
{
    QFETCH(bool, onView);
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("a"));
    m_fixture->addCustomer(WindowFixture::customer("b"));
    showTheCustomer(onView);
    otherSeatRuns(QString("delete from khxx where bh = %1").arg(bh));
    m_fixture->dialogs.expectConfirm(true);
    deleteIt();

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].form, FakeDialogs::Form::Information);
    QCOMPARE(boxes[1].text, QString("这位客户（编号 %1）已在别处删除，不用再删除了！").arg(bh));
    // The views follow: the row goes and the page leaves it, with nothing logged or played.
    QCOMPARE(customerCount(), 1);
    QCOMPARE(grid()->cellText(1, 1), QString("b"));
    QCOMPARE(grid()->cellText(2, 0), QString());
    QCOMPARE(treeRoot(), QString("全部-[1]"));
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    QVERIFY(m_fixture->sounds.played().isEmpty());
    QCOMPARE(form().选择夹1->currentIndex(), mainPage);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
}

// Which stored values the guard matches exactly is tested on the statement itself (in
// tst_database); here a customer nobody else touched must go as it did before there were two
// seats, with the one question.
void TestDeleteConflicts::unchangedRowDeletesAsBefore_data()
{
    QTest::addColumn<bool>("onView");
    QTest::addColumn<QString>("insert");
    for (const bool onView : {false, true}) {
        const char* where = onView ? "on view" : "in the grid";
        QTest::addRow("%s, saved by the program", where) << onView << QString();
        QTest::addRow("%s, NULL and empty columns", where)
            << onView << "insert into khxx (xm, dh, qq, bz, lr) values ('a', '', null, null, '1')";
    }
}

void TestDeleteConflicts::unchangedRowDeletesAsBefore()
{
    QFETCH(bool, onView);
    QFETCH(QString, insert);
    if (insert.isEmpty())
        m_fixture->addCustomer(WindowFixture::customer("a"));
    else
        otherSeatRuns(insert);
    showTheCustomer(onView);
    m_fixture->dialogs.expectConfirm(true);
    deleteIt();

    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(customerCount(), 0);
    QCOMPARE(grid()->cellText(1, 0), QString());
    QCOMPARE(rowTexts(form().超级列表框1, 0).mid(1, 2), QStringList({"a", "删除"}));
    QCOMPARE(form().选择夹1->currentIndex(), mainPage);
}

QTEST_MAIN(TestDeleteConflicts)
#include "tst_deleteconflicts.moc"
