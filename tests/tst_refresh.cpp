// 刷新 (F5) with two seats on one list: what another seat added, changed or deleted shows in the
// grid and the tree, and the window keeps the category or the search it was showing. On every
// engine: a second connection to the shared server, or another copy of the program on the file.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "form/Tags.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Plays both seats inside one process: the fixture's Database writes rows directly while the main
// window is driven by clicks, keys and actions. Every test runs once for each engine row, with
// init building a fresh fixture that holds two categories. A test adds its first customers, opens
// the window, brings it to a category or a search, changes the data behind its back and then
// refreshes. The helpers turn grid rows and tree captions into string lists, so a whole view is
// compared at once.
class TestRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void keepsTheCategory_data();
    void keepsTheCategory();
    void keepsTheSearchAndItsOrder();

private:
    // Read-only access to the form; the tests still press its widgets, because the pointers it
    // holds are not const themselves.
    const MainForm& form() { return m_fixture->window().form(); }
    // The second connection: what another seat does meanwhile.
    Database& otherSeat() { return m_fixture->database(); }
    qint64 otherSeatAdds(const QString& hostName, const QString& category, const QDate& expiry);
    void otherSeatRuns(const QString& sql, const QList<Value>& binds = {});
    // Host names of the grid's customer rows, top down.
    QStringList hostNamesShown();
    QStringList treeTexts();
    void clickNode(QTreeWidgetItem* node);
    void pressF5();

    // Still null when init skips an unavailable engine, which is why cleanup tests it before use.
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestRefresh::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestRefresh::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    const QString failure = m_fixture->useEngine(engine);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Database& db = otherSeat();
    // The order matters: the tests find 虚拟主机 as child 0 and 独立主机 as child 1 under the tree's root.
    for (const QString& name : {"虚拟主机", "独立主机"})
        QVERIFY(db.execute(db.statements().insertCategory(name)));
}

void TestRefresh::cleanup()
{
    // An expected dialog that never appeared fails the test here, even if its own checks passed.
    if (m_fixture)
        QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

qint64 TestRefresh::otherSeatAdds(const QString& hostName, const QString& category,
                                  const QDate& expiry)
{
    return m_fixture->addCustomer(WindowFixture::customer(hostName, category, expiry));
}

void TestRefresh::otherSeatRuns(const QString& sql, const QList<Value>& binds)
{
    QVERIFY2(otherSeat().execute({sql, binds}), qPrintable(sql));
}

QStringList TestRefresh::hostNamesShown()
{
    // Row 0 is passed over, and the first row with an empty column 0 ends the list. With two
    // customers, rows 1 and 2 are read and row 3 stops the loop.
    const GridControl* grid = form().主窗口高级表格;
    QStringList names;
    for (int row = 1; row < grid->rowCount() && !grid->cellText(row, 0).isEmpty(); ++row)
        names << grid->cellText(row, 1);
    return names;
}

QStringList TestRefresh::treeTexts()
{
    const QTreeWidgetItem* root = form().主窗口树型框->topLevelItem(0);
    QStringList texts{root->text(0)};
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    return texts;
}

void TestRefresh::clickNode(QTreeWidgetItem* node)
{
    QTreeWidget* tree = form().主窗口树型框;
    // visualItemRect gives viewport coordinates, so the node must be scrolled into view first and
    // the click sent to the viewport, not to the tree itself.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(node).center());
}

void TestRefresh::pressF5()
{
    MainWindow& window = m_fixture->window();
    // A shortcut acts only in the active window, so the key is held back until activation is
    // confirmed.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F5);
}

void TestRefresh::keepsTheCategory_data()
{
    // The index of the child node under the root.
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("shownBefore");
    QTest::addColumn<QStringList>("shownAfter");
    // 甲 is renamed, 乙 deleted and 丁 added, so two names remain in this category, though neither is
    // an old one.
    QTest::newRow("a category with customers")
        << 0 << QStringList{"甲", "乙"} << QStringList{"甲改", "丁"};
    // A category that was empty when clicked is looked at again all the same.
    QTest::newRow("a category empty when chosen") << 1 << QStringList{} << QStringList{"戊"};
}

void TestRefresh::keepsTheCategory()
{
    QFETCH(int, category);
    QFETCH(QStringList, shownBefore);
    QFETCH(QStringList, shownAfter);
    // The keys are kept because the later update and delete address these rows by bh.
    const qint64 first = otherSeatAdds("甲", "虚拟主机", QDate(2030, 1, 1));
    const qint64 second = otherSeatAdds("乙", "虚拟主机", QDate(2030, 1, 1));
    m_fixture->openShown();
    QTreeWidget* tree = form().主窗口树型框;
    clickNode(tree->topLevelItem(0)->child(category));
    QCOMPARE(hostNamesShown(), shownBefore);

    otherSeatRuns("update khxx set xm = ? where bh = ?",
                  {Value::text("甲改"), Value::integer(first)});
    otherSeatRuns("delete from khxx where bh = ?", {Value::integer(second)});
    otherSeatAdds("丁", "虚拟主机", QDate(2031, 1, 1));
    otherSeatAdds("戊", "独立主机", QDate(2031, 1, 1));
    otherSeatAdds("己", "独立主机", QDate(2031, 1, 1));
    // 己 comes and goes between two readings, so 独立主机 must count one customer, not two.
    otherSeatRuns("delete from khxx where xm = ?", {Value::text("己")});
    // One reading of the grid, and the tree puts its selection back without a second one.
    QSignalSpy loads(form().主窗口高级表格->model(), &QAbstractItemModel::modelReset);
    // The spy was attached after the category click, so only resets caused by this key press are
    // counted.
    pressF5();

    QCOMPARE(loads.size(), 1);
    QCOMPARE(hostNamesShown(), shownAfter);
    // The three are 甲改, 丁 and 戊, whichever category is being shown.
    QCOMPARE(treeTexts(), (QStringList{"全部-[3]", "虚拟主机-[2]", "独立主机-[1]"}));
    // The node is looked up again by position, so the check holds whether the refresh reuses tree
    // items or builds new ones.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0)->child(category));
    QVERIFY(tree->currentItem()->isSelected());
    QCOMPARE(tag(form().时钟1).toString(), QString("3"));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestRefresh::keepsTheSearchAndItsOrder()
{
    // This customer expires before the search's start date of 2020 and must not appear in the
    // grid, only in the tree's counts.
    otherSeatAdds("早", "虚拟主机", QDate(2010, 1, 1));
    const qint64 middle = otherSeatAdds("中", "虚拟主机", QDate(2030, 1, 1));
    otherSeatAdds("晚", "独立主机", QDate(2031, 1, 1));
    MainWindow& window = m_fixture->openShown();
    form().工具条1查找客户->trigger();
    form().查找选择框1->setChecked(true);
    form().查找日期框1->setDate(QDate(2020, 1, 1));
    form().降序选择框->setChecked(true);
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    // Descending by expiry: 2031 comes before 2030.
    QCOMPARE(hostNamesShown(), (QStringList{"晚", "中"}));
    // Forgets what the search itself may have played, so that the later check hears only the
    // refresh.
    m_fixture->sounds.clear();

    otherSeatAdds("新", "独立主机", QDate(2040, 1, 1));
    otherSeatAdds("次", "虚拟主机", QDate(2029, 1, 1));
    // Moves 中 from 2030 to 2015, below the search's bound: it leaves the result but remains a
    // customer.
    otherSeatRuns("update khxx set gmrq = ? where bh = ?",
                  {Value::day(QDate(2015, 1, 1)), Value::integer(middle)});
    window.form().工具条1刷新->trigger();

    // The expiries are 2040, 2031 and 2029, so new rows are sorted in and not appended.
    QCOMPARE(hostNamesShown(), (QStringList{"新", "晚", "次"}));
    // The tree counts all customers regardless of the search: 早, 中 and 次 in one category, 晚 and 新
    // in the other.
    QCOMPARE(treeTexts(), (QStringList{"全部-[5]", "虚拟主机-[3]", "独立主机-[2]"}));
    // The search panel is left as it was: open, with what it said, and silent.
    QVERIFY(form().查找外形框->isVisible());
    // Three customers match by now; the old count shows that the search was not announced again.
    QCOMPARE(form().查找信息显示标签->text(), QString("查到2条！"));
    QVERIFY(m_fixture->sounds.played().isEmpty());

    // The menu item does the same.
    otherSeatRuns("delete from khxx where xm = ?", {Value::text("新")});
    window.form().操作菜单刷新->trigger();
    QCOMPARE(hostNamesShown(), (QStringList{"晚", "次"}));
}

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
