// The category tree: its nodes after a rebuild, how a node's text splits, and what a click
// on each kind of node does to the grid, the panel and the balloon.
#include "Tooltip.h"
#include "WindowFixture.h"

#include "browse/CategoryTree.h"
#include "form/Tags.h"
#include "search/SearchPanel.h"
#include "widgets/BalloonTip.h"
#include "widgets/CountKeepingDelegate.h"
#include "widgets/GridControl.h"

#include <QApplication>
#include <QFrame>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// Categories and customers are written to the fixture's database first, and opening the window
// then builds the tree from them. Tests that click use openShown(), because click() needs items
// with a place on the screen. The effect of a click is read from the grid, the search panel and
// the balloon, while parseNodeText() and shortenedNameKeepsItsCount() call static functions and
// open no window. Node texts have the form "name-[count]", and much of what is checked here rests
// on that form.
class TestCategoryTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parseNodeText_data();
    void parseNodeText();
    void rebuildShowsCategoriesAndCustomers();
    void emptyTables_data();
    void emptyTables();
    void failedReadLeavesTheRootAlone();
    void clickOnCategoryNarrowsTheGrid();
    void keyboardOnlyClosesThePanel();
    void customerNodeShowsItsBalloonOnce();
    void shortenedNameKeepsItsCount_data();
    void shortenedNameKeepsItsCount();
    void shortenedNodeShowsItsTextAsTooltip();

private:
    // The tree is looked up through the window on every call, so the window must have been opened.
    QTreeWidget* tree() { return m_fixture->window().form().主窗口树型框; }
    QStringList nodeTexts(QTreeWidgetItem* parent);
    void addCategory(const QString& name);
    void click(QTreeWidgetItem* item);
    QStringList hostNamesShown();

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCategoryTree::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestCategoryTree::cleanup()
{
    // Reports dialog answers that a test queued and the window never asked for.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestCategoryTree::addCategory(const QString& name)
{
    Database& db = m_fixture->database();
    // This writes to the table only. The tests call it before opening the window, so that the
    // first build of the tree includes the category.
    QVERIFY(db.execute(db.statements().insertCategory(name)));
}

QStringList TestCategoryTree::nodeTexts(QTreeWidgetItem* parent)
{
    QStringList texts;
    // Direct children only, in tree order and with the count still in the text of a category.
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

void TestCategoryTree::click(QTreeWidgetItem* item)
{
    // An item scrolled out of view has a rectangle outside the viewport, and a click at its centre
    // would miss it.
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree()->visualItemRect(item).center());
}

QStringList TestCategoryTree::hostNamesShown()
{
    QStringList names;
    GridControl* grid = m_fixture->window().form().主窗口高级表格;
    // Column 0 decides where the customers end and the blank rows begin. The name itself comes
    // from column 1.
    for (int row = 1; row < grid->rowCount() && !grid->cellText(row, 0).isEmpty(); ++row)
        names << grid->cellText(row, 1);
    return names;
}

void TestCategoryTree::parseNodeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("count");
    QTest::newRow("root") << "全部-[37]"
                          << "全部"
                          << "37";
    // The name may hold dashes, so the split belongs at the "-[" before the count: "a-b-[3]" gives
    // "a-b" and "3", not "a".
    QTest::newRow("dash in the name") << "a-b-[3]"
                                      << "a-b"
                                      << "3";
    // Without a count the whole text is the name and the count is empty.
    QTest::newRow("root without categories") << "全部"
                                             << "全部"
                                             << "";
    // Nothing follows the bracket here. The name is still cut off before it, and the count is
    // empty, not an error.
    QTest::newRow("bracket at the end") << "x-["
                                        << "x"
                                        << "";
}

void TestCategoryTree::parseNodeText()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, count);
    const CategoryTree::NodeText parsed = CategoryTree::parseCategoryNodeText(text);
    QCOMPARE(parsed.name, name);
    QCOMPARE(parsed.count, count);
}

void TestCategoryTree::rebuildShowsCategoriesAndCustomers()
{
    addCategory("虚拟主机");
    // This name begins with the next one, "a", so matching by prefix would put customers under the
    // wrong category.
    addCategory("a-b");
    addCategory("a");
    // Two customers share one name, so only their numbers can tell the nodes apart.
    const qint64 first = m_fixture->addCustomer(WindowFixture::customer("same", "虚拟主机"));
    const qint64 second = m_fixture->addCustomer(WindowFixture::customer("same", "虚拟主机"));
    // A leading U+FEFF is part of the name, not a byte order mark.
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("\uFEFFab"), "a-b"));
    // No category has this name. The customer counts in the total but appears under no node.
    m_fixture->addCustomer(WindowFixture::customer("lost", "不存在"));
    // Names match exactly: a different case is another category.
    m_fixture->addCustomer(WindowFixture::customer("upper", "A"));
    MainWindow& window = m_fixture->open();

    QCOMPARE(tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    // The total is 5 although the categories add up to 2 + 1 + 0 = 3. The other two are "lost" and
    // "upper", which match no category.
    QCOMPARE(root->text(0), QString("全部-[5]"));
    QVERIFY(root->isExpanded());
    QCOMPARE(nodeTexts(root), (QStringList{"虚拟主机-[2]", "a-b-[1]", "a-[0]"}));
    QVERIFY(CategoryTree::itemValue(root->child(1)) > 0);
    // Closed, a category offers to open exactly when it has customers; opened, it shows them.
    QTreeWidgetItem* hosting = root->child(0);
    QVERIFY(!hosting->isExpanded());
    // Qt draws the expander under this policy even for an item without child items, so the
    // category can offer to open before its customers are there.
    QCOMPARE(hosting->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(root->child(2)->childIndicatorPolicy(),
             QTreeWidgetItem::DontShowIndicatorWhenChildless);
    hosting->setExpanded(true);
    QCOMPARE(nodeTexts(hosting), (QStringList{"same", "same"}));
    // Customers stand in the order they were added, and each node carries its customer's number.
    QCOMPARE(CategoryTree::itemValue(hosting->child(0)), first);
    QCOMPARE(CategoryTree::itemValue(hosting->child(1)), second);
    // Closing and opening again shows them once.
    hosting->setExpanded(false);
    hosting->setExpanded(true);
    QCOMPARE(hosting->childCount(), 2);
    root->child(1)->setExpanded(true);
    QCOMPARE(nodeTexts(root->child(1)), QStringList{QStringLiteral("\uFEFFab")});
    QCOMPARE(root->child(2)->childCount(), 0);
    // The total is also kept as a tag on this timer, and it reads as the text "5".
    QCOMPARE(tag(window.form().时钟1).toString(), QString("5"));
}

void TestCategoryTree::emptyTables_data()
{
    QTest::addColumn<bool>("withCategory");
    QTest::addColumn<QString>("rootText");
    // The root shows a count only if there are categories. With a category but no customers it
    // shows "-[0]", not the bare name.
    QTest::newRow("no categories") << false << "全部";
    QTest::newRow("categories, no customers") << true << "全部-[0]";
}

void TestCategoryTree::emptyTables()
{
    QFETCH(bool, withCategory);
    QFETCH(QString, rootText);
    if (withCategory)
        addCategory("虚拟主机");
    MainWindow& window = m_fixture->open();
    QCOMPARE(tree()->topLevelItem(0)->text(0), rootText);
    QCOMPARE(nodeTexts(tree()->topLevelItem(0)),
             withCategory ? QStringList{"虚拟主机-[0]"} : QStringList{});
    // Without categories the total is not written at all.
    QCOMPARE(tag(window.form().时钟1).isValid(), withCategory);
}

void TestCategoryTree::failedReadLeavesTheRootAlone()
{
    addCategory("虚拟主机");
    m_fixture->addCustomer(WindowFixture::customer("x"));
    MainWindow& window = m_fixture->open();
    // The table is dropped after opening, so the first build succeeded and only the explicit
    // rebuild below fails to read.
    QVERIFY(window.database().execute({"drop table khxx", {}}));
    window.categoryTree().rebuildCategoryTree();
    QCOMPARE(tree()->topLevelItemCount(), 1);
    // The rebuild ends with one bare root. The category goes from the tree as well, though its own
    // table was not touched, and no box is shown.
    QCOMPARE(tree()->topLevelItem(0)->text(0), QString("全部"));
    QCOMPARE(tree()->topLevelItem(0)->childCount(), 0);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestCategoryTree::clickOnCategoryNarrowsTheGrid()
{
    addCategory("a-b");
    addCategory("a");
    // A category without customers, to show that a click on it empties the grid and does not leave
    // the earlier rows.
    addCategory("空");
    m_fixture->addCustomer(WindowFixture::customer("in a-b", "a-b"));
    m_fixture->addCustomer(WindowFixture::customer("in a", "a"));
    MainWindow& window = m_fixture->openShown();
    QTreeWidgetItem* root = tree()->topLevelItem(0);

    click(root->child(0));
    QCOMPARE(hostNamesShown(), QStringList{"in a-b"});
    click(root->child(2));
    QCOMPARE(hostNamesShown(), QStringList{});
    // With no customers the grid still has 20 rows, header included, and all the others are blank.
    QCOMPARE(window.form().主窗口高级表格->rowCount(), 20);
    // The root stands for no single category, so clicking it brings all customers back.
    click(root);
    QCOMPARE(hostNamesShown(), (QStringList{"in a-b", "in a"}));
}

void TestCategoryTree::keyboardOnlyClosesThePanel()
{
    addCategory("a");
    addCategory("b");
    m_fixture->addCustomer(WindowFixture::customer("in a", "a"));
    m_fixture->addCustomer(WindowFixture::customer("in b", "b"));
    MainWindow& window = m_fixture->openShown();
    click(tree()->topLevelItem(0)->child(0));
    QCOMPARE(hostNamesShown(), QStringList{"in a"});
    // The panel has to be open before the key is pressed, or the check that it closes would prove
    // nothing.
    window.searchPanel().toggleSearchPanel();
    QVERIFY(window.form().查找外形框->isVisible());

    tree()->setFocus();
    // The current node moves from "a" to "b" without a mouse press. The grid must go on showing
    // the customers of "a".
    QTest::keyClick(tree(), Qt::Key_Down);
    QCOMPARE(tree()->currentItem()->text(0), QString("b-[1]"));
    QVERIFY(!window.form().查找外形框->isVisible());
    QCOMPARE(hostNamesShown(), QStringList{"in a"});
    QVERIFY(!window.balloonTip().isShown());
}

void TestCategoryTree::customerNodeShowsItsBalloonOnce()
{
    addCategory("a");
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("one", "a"));
    m_fixture->addCustomer(WindowFixture::customer("two", "a"));
    MainWindow& window = m_fixture->openShown();
    QTreeWidgetItem* category = tree()->topLevelItem(0)->child(0);
    // The customer nodes are read only after the category is opened, because it shows them only
    // then.
    category->setExpanded(true);
    QTreeWidgetItem* customer = category->child(0);

    click(customer);
    BalloonTip& balloon = window.balloonTip();
    QVERIFY(balloon.isShown());
    // The balloon is recognised by the customer's number, which is unique where a name need not
    // be.
    QVERIFY(balloon.shownText().contains("[编号:" + QString::number(bh) + "]"));
    const QPoint mouse = tree()->viewport()->mapToGlobal(tree()->visualItemRect(customer).center());
    // The balloon opens one pixel to the right of the point that was clicked, here the centre of
    // the node.
    QCOMPARE(balloon.balloonWidget()->pos(), mouse + QPoint(1, 0));

    // The press hid it; clicking the node that is already selected changes nothing.
    click(customer);
    QVERIFY(!balloon.isShown());
    // Selecting another customer in between makes the next click a change of selection again, and
    // so the balloon returns.
    click(category->child(1));
    click(customer);
    QVERIFY(balloon.isShown());
}

// The macro needs only the class declaration, so the test functions defined below it still take
// part.
QTEST_MAIN(TestCategoryTree)
void TestCategoryTree::shortenedNameKeepsItsCount_data()
{
    QTest::addColumn<QString>("text");
    // Widths are counted in characters and turned into pixels from the font in use, so the rows do
    // not depend on one font's measures.
    QTest::addColumn<int>("widthInCharacters"); // of "虚"
    // A value that starts with "^" is a regular expression, and anything else must match exactly.
    QTest::addColumn<QString>("shown");         // … stands for the ellipsis
    QTest::newRow("fits") << "虚拟主机-[12]" << 20 << "虚拟主机-[12]";
    // The ellipsis goes before the count: the name loses its end while "-[12]" stays whole.
    QTest::newRow("name shortened, count kept")
        << "VIP-Linux高级虚拟主机-[12]" << 8 << "^VIP.*…-\\[12\\]$";
    // This text has dashes but no "-[", so there is no count to keep and the ellipsis comes last.
    QTest::newRow("no count: shortened at the end") << "a-rather-long-host-name" << 4 << "^a-r.*…$";
    // One character's width cannot hold even the count. The count is kept whole all the same, and
    // the ellipsis may be missing.
    QTest::newRow("no room for a name") << "虚拟主机-[123456]" << 1 << "^…?-\\[123456\\]$";
}

void TestCategoryTree::shortenedNameKeepsItsCount()
{
    QFETCH(QString, text);
    QFETCH(int, widthInCharacters);
    QFETCH(QString, shown);
    const QFontMetrics metrics(QApplication::font());
    const QString fitted = CountKeepingDelegate::fitted(
        text, metrics, widthInCharacters * metrics.horizontalAdvance(QStringLiteral("虚")));
    if (shown.startsWith('^'))
        QVERIFY2(QRegularExpression(shown).match(fitted).hasMatch(), qPrintable(fitted));
    else
        QCOMPARE(fitted, shown);
}

void TestCategoryTree::shortenedNodeShowsItsTextAsTooltip()
{
    // A name that looks like markup shows as it stands.
    addCategory("VIP-<b>Linux</b>高级虚拟主机（双线机房）");
    // A short name as the counterpart: it fits into the tree, so no tooltip may appear over it.
    addCategory("虚拟");
    m_fixture->addCustomer(
        WindowFixture::customer("host1", "VIP-<b>Linux</b>高级虚拟主机（双线机房）"));
    m_fixture->openShown();
    QTreeWidgetItem* root = tree()->topLevelItem(0);
    const auto tooltipOver = [this](QTreeWidgetItem* item) {
        return tooltipAt(tree()->viewport(), tree()->visualItemRect(item).center());
    };
    // The tooltip gives the full node text, with the count and with the tags as plain characters.
    QCOMPARE(tooltipOver(root->child(0)),
             QStringLiteral("VIP-<b>Linux</b>高级虚拟主机（双线机房）-[1]"));
    // A text that fits needs none.
    QCOMPARE(tooltipOver(root->child(1)), QString());
}

#include "tst_categorytree.moc"
