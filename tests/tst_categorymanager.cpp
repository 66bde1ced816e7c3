// Space types on the settings page: adding, renaming and deleting them through the buttons
// and the input dialog, the refusals, and the grid, tree and list that follow.
#include "WindowFixture.h"

#include "browse/CategoryTree.h"
#include "settings/CategoryManager.h"
#include "widgets/GridControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The tests seed the database through the fixture, open a window on it, queue an answer for a
// dialog that asks something, and then press a real button. The result is read back along separate
// paths: storedNames() asks the database, categoryNames() the grid and treeNodes() the category
// tree, so a change that reaches only one of them is noticed. Seeds come before open(), because
// the tests count on the window holding them once the settings page is up. The fixture is rebuilt
// around every test, so no category carries over.
class TestCategoryManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // QtTest pairs a test with the function of the same name plus _data and runs it once per data
    // row, with init() and cleanup() around each run.
    void addStoresTheNameWithoutSpaces_data();
    void addStoresTheNameWithoutSpaces();
    void eleventhCategoryWidensTheGrid();
    void renameFollowsEverywhere();
    void refusals_data();
    void refusals();
    void deleteTheLastCategory();
    void failedWriteChangesNothing();
    void dragLeavesTheBottommostRow();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    // Grid row 0 is the header, so categories start at row 1. Column 0 holds the category's number
    // and column 1 its name.
    GridControl* grid() { return form().分类设置高级表格; }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void selectRow(int row);
    QStringList categoryNames();
    QStringList treeNodes();
    QStringList storedNames();
    void showSettingsPage();

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCategoryManager::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestCategoryManager::cleanup()
{
    // An answer that was queued but never asked for fails the test here, so a dialog that did not
    // appear is noticed even if the test itself checks nothing about it.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestCategoryManager::showSettingsPage()
{
    MainWindow& window = m_fixture->window();
    window.show();
    // Clicks are aimed at cell positions, which need a window that is really on screen and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    form().工具条1项目[7]->trigger();
}

void TestCategoryManager::selectRow(int row)
{
    // The model has no header row, so grid row 3 is model row 2. The rectangle is in viewport
    // coordinates, which is why the click goes to the viewport and not to the grid.
    const QPoint centre = grid()->visualRect(grid()->model()->index(row - 1, 1)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList TestCategoryManager::categoryNames()
{
    QStringList names;
    // The grid keeps blank rows below the categories, so the first empty name ends the list. With
    // one category and a rowCount() of 11, only row 1 is collected.
    for (int row = 1; row < grid()->rowCount() && !grid()->cellText(row, 1).isEmpty(); ++row)
        names << grid()->cellText(row, 1);
    return names;
}

QStringList TestCategoryManager::treeNodes()
{
    QStringList texts;
    // Only the root's direct children are read, with their counts, as in "新名-[0]". Customers below
    // a category are left out.
    QTreeWidgetItem* root = form().主窗口树型框->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    return texts;
}

QStringList TestCategoryManager::storedNames()
{
    QStringList names;
    Database& db = m_fixture->window().database();
    // The end is tested before the first read, so an empty table gives an empty list.
    for (Recordset rows = db.query(db.statements().selectCategories()); !rows.atEnd(); rows.next())
        names << rows.field("fl").textValue();
    return names;
}

void TestCategoryManager::addStoresTheNameWithoutSpaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Both the ordinary space and the full-width one, U+3000, must go, inside the name as well as
    // at its ends.
    QTest::newRow("spaces before, inside and after") << " 虚拟 主机\u3000"
                                                     << "虚拟主机";
    // A tab is no such space and is kept, so a general whitespace cleanup would fail this row.
    QTest::newRow("other blanks stay") << "a\tb"
                                       << "a\tb";
    // A quote could end a string in SQL text and a tag could be taken for rich text. The name must
    // come through both unchanged.
    QTest::newRow("markup and quotes") << "<b>'x'</b>"
                                       << "<b>'x'</b>";
}

void TestCategoryManager::addStoresTheNameWithoutSpaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    m_fixture->open();
    showSettingsPage();
    // The answer has to be queued first: the command runs inside the press, and its dialog is over
    // when press() returns.
    m_fixture->dialogs.expectInput(typed);
    press(form().添加分类按钮);
    const FakeDialogs::Box box = m_fixture->dialogs.boxes().last();
    QCOMPARE(box.title, QString("增加空间型号"));
    QCOMPARE(box.text, QString("请输入您要添加的空间类别，不要输入已经存在的呀！哈哈～"));
    QCOMPARE(box.initialText, QString());
    QCOMPARE(storedNames(), QStringList{stored});
    QCOMPARE(categoryNames(), QStringList{stored});
    QCOMPARE(treeNodes(), QStringList{stored + "-[0]"});
    // A new category goes to the end of the combo box, after whatever entries it already has.
    QCOMPARE(form().分类组合框->itemText(form().分类组合框->count() - 1), stored);
    QCOMPARE(form().类别信息标签->text(), QString(" ◇共计: 1/条记录！"));
    // The new node carries the new number, so it can be found again at once.
    QVERIFY(m_fixture->window().categoryTree().categoryNode(grid()->cellText(1, 0).toLongLong()));
}

void TestCategoryManager::eleventhCategoryWidensTheGrid()
{
    for (int i = 1; i <= 10; ++i)
        QVERIFY(m_fixture->database().execute(
            m_fixture->database().statements().insertCategory(QString("类%1").arg(i))));
    m_fixture->open();
    showSettingsPage();
    // Ten categories and the header make 11 rows, which is also the size of the grid when it holds
    // none.
    QCOMPARE(grid()->rowCount(), 11);
    QCOMPARE(grid()->columnWidth(1), 210);
    QCOMPARE(grid()->columnWidth(0), 50);

    m_fixture->dialogs.expectInput("类11");
    press(form().添加分类按钮);
    QCOMPARE(grid()->rowCount(), 12);
    // The twelfth row costs the name column 17 pixels, 210 down to 193. Deleting a category
    // further down has to give them back.
    QCOMPARE(grid()->columnWidth(1), 193);
    QCOMPARE(form().类别信息标签->text(), QString(" ◇共计: 11/条记录！"));

    selectRow(3);
    m_fixture->dialogs.expectConfirm(true);
    press(form().删除分类按钮);
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("真要删除这条记录吗？-[类3]"));
    QCOMPARE(grid()->rowCount(), 11);
    QCOMPARE(grid()->columnWidth(1), 210);
    // The cursor keeps its row number, not its category: 类3 is gone from row 3 and 类4 has moved up
    // into it.
    QCOMPARE(grid()->cursorRow(), 3);
    QCOMPARE(grid()->cellText(3, 1), QString("类4"));
    QCOMPARE(form().类别信息标签->text(), QString(" ◇共计: 10/条记录！"));
    QVERIFY(!treeNodes().contains("类3-[0]"));
    QCOMPARE(treeNodes().size(), 10);
}

void TestCategoryManager::renameFollowsEverywhere()
{
    QVERIFY(
        m_fixture->database().execute(m_fixture->database().statements().insertCategory("旧名")));
    m_fixture->open();
    showSettingsPage();
    selectRow(1);
    // A double-click renames as the button does.
    m_fixture->dialogs.expectInput(" 新 名 ");
    // Model row 0 is grid row 1, the row selected above.
    const QPoint centre = grid()->visualRect(grid()->model()->index(0, 1)).center();
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(m_fixture->dialogs.boxes().last().title, QString("修改类别"));
    QCOMPARE(m_fixture->dialogs.boxes().last().initialText, QString("旧名"));
    // Renaming drops spaces just as adding does: " 新 名 " becomes "新名".
    QCOMPARE(storedNames(), QStringList{"新名"});
    QCOMPARE(grid()->cellText(1, 1), QString("新名"));
    QCOMPARE(grid()->cursorRow(), 1);
    QCOMPARE(treeNodes(), QStringList{"新名-[0]"});
}

void TestCategoryManager::refusals_data()
{
    // The button is given by object name. Row 0 means that no row is clicked, and an empty typed
    // text means that the refusal must come before any input dialog.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("add spaces only") << "添加分类按钮" << 0 << " \u3000 "
                                     << "输入内容不可为空！";
    QTest::newRow("add a duplicate") << "添加分类按钮" << 0 << "空闲"
                                     << "已存在该型号，请重新输入类别名称！";
    // The duplicate check makes no exception for the row's own name, so confirming the dialog
    // unchanged is refused too.
    QTest::newRow("rename to itself") << "修改分类按钮" << 2 << "空闲"
                                      << "已存在该类别，请重新输入类别名称！";
    QTest::newRow("rename to spaces") << "修改分类按钮" << 2 << "  "
                                      << "输入内容不可为空！";
    QTest::newRow("rename a used one") << "修改分类按钮" << 1 << ""
                                       << "该类别已存在客户信息，不可修改！";
    QTest::newRow("delete a used one") << "删除分类按钮" << 1 << ""
                                       << "该类别已存在客户信息，不可删除！";
    // Two categories fill rows 1 and 2, so row 5 is a blank one that can be clicked but stands for
    // nothing.
    QTest::newRow("rename an empty row") << "修改分类按钮" << 5 << ""
                                         << "请选择您要修改的项目！";
    QTest::newRow("delete an empty row") << "删除分类按钮" << 5 << ""
                                         << "请选择您要删除的项目！";
    QTest::newRow("delete with nothing chosen") << "删除分类按钮" << 0 << ""
                                                << "请选择您要删除的项目！";
}

void TestCategoryManager::refusals()
{
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Database& seed = m_fixture->database();
    // The order of the inserts fixes the rows the data refers to: 在用 is row 1 and 空闲 is row 2.
    QVERIFY(seed.execute(seed.statements().insertCategory("在用")));
    QVERIFY(seed.execute(seed.statements().insertCategory("空闲")));
    // This customer is what makes 在用 a used category.
    m_fixture->addCustomer(WindowFixture::customer("x", "在用"));
    m_fixture->open();
    showSettingsPage();
    if (row > 0)
        selectRow(row);
    // Queuing an answer for a row that never asks would leave it over and fail cleanup().
    if (!typed.isEmpty())
        m_fixture->dialogs.expectInput(typed);
    // The tree is compared with its own earlier state, which also covers the customer count in the
    // text of 在用.
    const QStringList treeBefore = treeNodes();
    press(m_fixture->window().findChild<QPushButton*>(button));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, message);
    QCOMPARE(storedNames(), (QStringList{"在用", "空闲"}));
    QCOMPARE(categoryNames(), (QStringList{"在用", "空闲"}));
    QCOMPARE(treeNodes(), treeBefore);
}

void TestCategoryManager::deleteTheLastCategory()
{
    QVERIFY(
        m_fixture->database().execute(m_fixture->database().statements().insertCategory("唯一")));
    m_fixture->open();
    showSettingsPage();
    selectRow(1);
    // The first press is declined and must delete nothing. The second relies on the row still
    // being selected, as it is not clicked again.
    m_fixture->dialogs.expectConfirm(false);
    press(form().删除分类按钮);
    QCOMPARE(storedNames(), QStringList{"唯一"});

    m_fixture->dialogs.expectConfirm(true);
    press(form().删除分类按钮);
    QCOMPARE(storedNames(), QStringList{});
    QCOMPARE(categoryNames(), QStringList{});
    QCOMPARE(grid()->rowCount(), 11);
    QCOMPARE(form().类别信息标签->text(), QString(" ◇共计: 0/条记录！"));
    // The root itself must remain, since treeNodes() reads its children without checking for it.
    QCOMPARE(treeNodes(), QStringList{});
}

void TestCategoryManager::failedWriteChangesNothing()
{
    QVERIFY(
        m_fixture->database().execute(m_fixture->database().statements().insertCategory("原有")));
    // The triggers come after the seed and the opening, so that 原有 is stored and shown before
    // writes start to fail. Reading still works, which the final checks need.
    MainWindow& window = m_fixture->open();
    showSettingsPage();
    // A trigger makes the engine refuse every change to the table.
    for (const char* event : {"insert", "update", "delete"})
        QVERIFY(window.database().execute(
            {QString(
                 "create trigger refuse_%1 before %1 on lb begin select raise(abort, 'no'); end")
                 .arg(event),
             {}}));
    const int listed = form().分类组合框->count();

    m_fixture->dialogs.expectInput("新增");
    press(form().添加分类按钮);
    QCOMPARE(m_fixture->dialogs.boxes().last().form, FakeDialogs::Form::Error);
    // Only this phrase is required, so the message may say more about the failure.
    QVERIFY(m_fixture->dialogs.boxes().last().text.contains("添加类别失败"));
    QCOMPARE(form().分类组合框->count(), listed);

    selectRow(1);
    m_fixture->dialogs.expectInput("改名");
    press(form().修改分类按钮);
    QVERIFY(m_fixture->dialogs.boxes().last().text.contains("修改类别失败"));

    // The user has agreed to the deletion, so it is the write that fails and not the question that
    // stops it.
    m_fixture->dialogs.expectConfirm(true);
    press(form().删除分类按钮);
    QVERIFY(m_fixture->dialogs.boxes().last().text.contains("删除类别失败"));

    QCOMPARE(storedNames(), QStringList{"原有"});
    QCOMPARE(categoryNames(), QStringList{"原有"});
    QCOMPARE(treeNodes(), QStringList{"原有-[0]"});
}

void TestCategoryManager::dragLeavesTheBottommostRow()
{
    for (int i = 1; i <= 6; ++i)
        QVERIFY(m_fixture->database().execute(
            m_fixture->database().statements().insertCategory(QString("类%1").arg(i))));
    m_fixture->open();
    showSettingsPage();
    const auto centre = [&](int row) {
        return grid()->visualRect(grid()->model()->index(row - 1, 1)).center();
    };
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre(2));
    // The event is built by hand to say that no button changed while the left one is held down,
    // which is what makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, centre(5), grid()->viewport()->mapToGlobal(centre(5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &move);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre(5));
    // A range selection would give (2, 5). The expected pair is row 5 alone, where the drag ended.
    QCOMPARE(grid()->selectedRowRange(), qMakePair(5, 5));
}

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestCategoryManager)
#include "tst_categorymanager.moc"
