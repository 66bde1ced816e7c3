// Deleting customers from the main page and from the modify page, through the toolbar and the
// grid's menu: the confirmation, the grid row removed in place, the tree, the log, the sound,
// and a failure that changes nothing.
#include "UserInput.h"
#include "WindowFixture.h"

#include "widgets/GridControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace userInput;

// Each test opens a window on a few numbered customers, scripts the answer to the confirmation,
// deletes by mouse and then compares the database, grid, tree, log and sounds. The script has to
// be set before the click, because the box is answered while the click is handled.
class TestCustomerDeletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void deletesFromMainPage_data();
    void deletesFromMainPage();
    void deletesCustomerOnView();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void failedDeleteChangesNothing_data();
    void failedDeleteChangesNothing();
    void logNumbersActionsAndTimes();

private:
    // Adds host1 to hostN and only then opens the window, so the grid is loaded with them in that
    // order and row n shows host n.
    MainWindow& openWindow(int customers);
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    // The index goes into the form's list of toolbar entries; the tests here use 1 for adding and
    // 3 for deleting.
    void clickToolbar(int entry) { clickToolbarEntry(form().工具条1, form().工具条1项目[entry]); }
    void openForModifying(int row);
    QColor stripe(int row);
    qint64 customerCount();
    QString treeRoot() { return form().主窗口树型框->topLevelItem(0)->text(0); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCustomerDeletion::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory("虚拟主机")));
}

// The check has to come before the reset, because the fake dialogs belong to the fixture. If it
// fails, the function returns early and the next init replaces the fixture.
void TestCustomerDeletion::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

MainWindow& TestCustomerDeletion::openWindow(int customers)
{
    for (int i = 1; i <= customers; ++i)
        m_fixture->addCustomer(WindowFixture::customer(QString("host%1").arg(i)));
    return m_fixture->openShown();
}

// Leaves the page with a name that differs from the grid's, so a test can tell which of the two
// the window used. A failed comparison in here returns only from this helper; the calling test
// runs on, already marked as failed.
void TestCustomerDeletion::openForModifying(int row)
{
    doubleClickRow(grid(), row);
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    retype(form().姓名编辑框, "typed on the page");
}

QColor TestCustomerDeletion::stripe(int row)
{
    // Grid rows count from 1 below the heading and model rows from 0, so row 3 is model row 2. One
    // column is enough to sample the stripe.
    return grid()->model()->index(row - 1, 3).data(Qt::BackgroundRole).value<QBrush>().color();
}

qint64 TestCustomerDeletion::customerCount()
{
    Database& db = m_fixture->window().database();
    // The count is dereferenced without a test, so this must not be called once the table has been
    // dropped; failedDeleteChangesNothing leaves it out for that reason.
    return *db.count(db.statements().countCustomers());
}

void TestCustomerDeletion::deletesFromMainPage_data()
{
    QTest::addColumn<int>("customers");
    QTest::addColumn<bool>("fromMenu");
    // rowCount() includes the heading row. 25 customers leave 24 and the heading, 25 rows; 20
    // leave 19 and the heading, 20 rows; with 5 the grid is padded to its minimum of 20.
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("firstColumnWidth");
    QTest::newRow("25 customers: one row less, width kept") << 25 << true << 25 << 43;
    QTest::newRow("20 customers: 19 left, narrow number column") << 20 << false << 20 << 60;
    QTest::newRow("5 customers: still 20 rows") << 5 << true << 20 << 60;
}

void TestCustomerDeletion::deletesFromMainPage()
{
    QFETCH(int, customers);
    QFETCH(bool, fromMenu);
    QFETCH(int, rowsAfter);
    QFETCH(int, firstColumnWidth);
    openWindow(customers);
    QCOMPARE(treeRoot(), QString("全部-[%1]").arg(customers));
    m_fixture->dialogs.expectConfirm(true);
    if (fromMenu) {
        chooseFromRowMenu(grid(), 3, form().主窗口弹出窗口, "删除");
    } else {
        // The toolbar acts on the row under the cursor, so the row is clicked first; the menu way
        // picks its row by itself.
        clickRow(grid(), 3);
        clickToolbar(3);
    }

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Confirm);
    QCOMPARE(boxes[0].title, QString("提示"));
    QCOMPARE(boxes[0].text, QString("真要删除这条记录吗？-[host3]"));
    QCOMPARE(customerCount(), customers - 1);
    QCOMPARE(grid()->rowCount(), rowsAfter);
    QCOMPARE(grid()->columnWidth(0), firstColumnWidth);
    // Removed in place: the rows below moved up and took the stripes of their new numbers.
    QCOMPARE(grid()->cellText(2, 1), QString("host2"));
    // Row 3 now shows host4, which was tinted as row 4. Odd rows are white and even ones tinted,
    // so it must have turned white.
    QCOMPARE(grid()->cellText(3, 1), QString("host4"));
    QCOMPARE(stripe(3), QColor(255, 255, 255));
    QCOMPARE(stripe(4), QColor(231, 239, 231));
    // The last customer moved up too: of 25, host25 is now on row 24.
    QCOMPARE(grid()->cellText(customers - 1, 1), QString("host%1").arg(customers));
    // The customer's old last row must hold no leftover number. In the case of 25 that row no
    // longer exists, and its text reads as empty as well.
    QCOMPARE(grid()->cellText(customers, 0), QString());
    // The cursor keeps its row number, not its customer, and so ends on host4.
    QCOMPARE(grid()->cursorRow(), 3);
    QCOMPARE(m_fixture->sounds.played(), QList<Sound>{Sound::Delete});
    QCOMPARE(treeRoot(), QString("全部-[%1]").arg(customers - 1));
    // The time is the one the fixture's clock starts with, as this test does not set it.
    QCOMPARE(rowTexts(form().超级列表框1, 0),
             QStringList({"1", "host3", "删除", "2008年3月5日14时7分9秒"}));
    QCOMPARE(form().选择夹1->currentIndex(), 0);
}

void TestCustomerDeletion::deletesCustomerOnView()
{
    openWindow(5);
    openForModifying(2);
    m_fixture->dialogs.expectConfirm(true);
    clickToolbar(3);

    // The name asked about and logged is the grid's, not what was typed on the page.
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    // The question is worded differently from the one on the main page, because the record in view
    // is the one to go.
    QCOMPARE(m_fixture->dialogs.boxes()[0].text, QString("真要删除您查看的这条记录吗？-[host2]"));
    QCOMPARE(customerCount(), 4);
    QCOMPARE(grid()->cellText(2, 1), QString("host3"));
    // Only the name and the action are compared; the number and time columns are left to the other
    // tests.
    QCOMPARE(rowTexts(form().超级列表框1, 0).mid(1, 2), QStringList({"host2", "删除"}));
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    // The page must also leave modify mode and be emptied, or a later save would aim at a customer
    // that is gone.
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    QCOMPARE(form().姓名编辑框->text(), QString());
}

void TestCustomerDeletion::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::newRow("main page") << false;
    QTest::newRow("customer on view") << true;
}

void TestCustomerDeletion::cancelChangesNothing()
{
    QFETCH(bool, modifying);
    openWindow(3);
    if (modifying)
        openForModifying(3);
    else
        clickRow(grid(), 3);
    // false answers the confirmation with a refusal.
    m_fixture->dialogs.expectConfirm(false);
    clickToolbar(3);

    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(customerCount(), 3);
    QCOMPARE(grid()->cellText(3, 1), QString("host3"));
    QCOMPARE(treeRoot(), QString("全部-[3]"));
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    QVERIFY(m_fixture->sounds.played().isEmpty());
    // Page 3 is the add/modify page and 0 the main one. A refusal leaves the user on whichever was
    // open, with the typed name still there.
    QCOMPARE(form().选择夹1->currentIndex(), modifying ? 3 : 0);
    if (modifying)
        QCOMPARE(form().姓名编辑框->text(), QString("typed on the page"));
}

void TestCustomerDeletion::failedDeleteChangesNothing_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::newRow("main page") << false;
    QTest::newRow("customer on view") << true;
}

void TestCustomerDeletion::failedDeleteChangesNothing()
{
    QFETCH(bool, modifying);
    MainWindow& window = openWindow(3);
    if (modifying)
        openForModifying(2);
    else
        clickRow(grid(), 2);
    // Dropped after the window has loaded its rows, so the grid still looks right while the delete
    // statement is bound to fail.
    QVERIFY(window.database().execute({"drop table khxx", {}}));
    m_fixture->dialogs.expectConfirm(true);
    clickToolbar(3);

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    // The confirmation comes first and the failure second. Only the confirmation was given an
    // answer beforehand; the information box needs none.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].form, FakeDialogs::Form::Information);
    QCOMPARE(boxes[1].text, QString("删除错误，请重新操作！"));
    QCOMPARE(grid()->cellText(2, 1), QString("host2"));
    QCOMPARE(grid()->rowCount(), 20);
    QCOMPARE(treeRoot(), QString("全部-[3]"));
    QCOMPARE(form().超级列表框1->topLevelItemCount(), 0);
    QVERIFY(m_fixture->sounds.played().isEmpty());
    QCOMPARE(form().选择夹1->currentIndex(), modifying ? 3 : 0);
    // On the page the window must stay in modify mode, so that the user can try again with the
    // same customer.
    QCOMPARE(form().保存客户信息按钮->text(), QString(modifying ? "修改保存" : "保存"));
    if (modifying)
        QCOMPARE(form().姓名编辑框->text(), QString("typed on the page"));
}

void TestCustomerDeletion::logNumbersActionsAndTimes()
{
    openWindow(2);
    // A reference, so each time set below is what the window sees at its next action.
    FakeClock& clock = m_fixture->clock;

    clickToolbar(1);
    type(form().姓名编辑框, "新 客户");
    // A customer without a profit is not saved, so one is typed in directly instead of being
    // computed.
    type(form().利润编辑框, "1");
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    clock.time = QDateTime(QDate(2008, 3, 6), QTime(9, 0));
    openForModifying(1);
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);

    clock.time = QDateTime(QDate(2008, 3, 7), QTime(10, 30));
    clickRow(grid(), 2);
    m_fixture->dialogs.expectConfirm(true);
    clickToolbar(3);

    clock.time = QDateTime(QDate(2008, 3, 8), QTime(0, 0));
    // Row 2 again, but another customer: with host2 gone, the one added above has moved up from
    // row 3.
    clickRow(grid(), 2);
    m_fixture->dialogs.expectConfirm(true);
    clickToolbar(3);

    QTreeWidget* log = form().超级列表框1;
    QCOMPARE(log->topLevelItemCount(), 4);
    // Spaces are taken out of the names. The last parts of a time are dropped when they are zero:
    // 9:00:00 gives only the hour, 10:30:00 hour and minute, midnight the date alone. Numbers run
    // on across all kinds of action.
    QCOMPARE(rowTexts(log, 0), QStringList({"1", "新客户", "增加", "2008年3月5日14时7分9秒"}));
    QCOMPARE(rowTexts(log, 1), QStringList({"2", "typedonthepage", "修改", "2008年3月6日9时"}));
    QCOMPARE(rowTexts(log, 2), QStringList({"3", "host2", "删除", "2008年3月7日10时30分"}));
    QCOMPARE(rowTexts(log, 3), QStringList({"4", "新客户", "删除", "2008年3月8日"}));
}

QTEST_MAIN(TestCustomerDeletion)
#include "tst_customerdeletion.moc"
