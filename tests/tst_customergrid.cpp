// The customer grid as the user sees it: rows, widths, stripes and texts after each load,
// failures that keep what was shown, and the mouse.
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "form/Tags.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "widgets/GridControl.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Drives the main window's customer grid over a database and reads back what the widget holds.
// Before each test init builds a new WindowFixture; a test then fills the table khxx, opens the
// window, acts on the grid or on CustomerGrid, and compares cells, widths or the selection.
// Customers have to be in the table before the window opens or before a later load. Grid rows
// count the header as row 0, so after a full load the first customer stands in row 1, while the Qt
// model underneath starts at 0. Afterwards cleanup fails a test whose message boxes were not all
// answered.
class TestCustomerGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowsAndWidthFollowTheCount_data();
    void rowsAndWidthFollowTheCount();
    void shrinkingLoadEmptiesTheRest();
    void customersAreFoundInTheirRowsAfterChanges();
    void cellsShowStoredValues();
    void failedReadKeepsTheRows();
    void pendingSearchServesOneLoad();
    void rightClickSelectsThenOpensTheMenu();
    void dragLeavesTheBottommostRow_data();
    void dragLeavesTheBottommostRow();
    void doubleClickOpensOnlyCustomerRows();
    void doubleClickOnAHeaderBorderFitsTheColumn();
    void columnWidthsAreKeptAcrossStarts_data();
    void columnWidthsAreKeptAcrossStarts();

private:
    // Looked up on each call, because a test may close the window and open another one; a kept
    // pointer could outlive its window.
    GridControl* grid() { return m_fixture->window().form().主窗口高级表格; }
    void addCustomers(int count);
    QPoint rowCentre(int row);
    QColor stripe(int row);
    void pressOnRow(Qt::MouseButton button, int row);

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
};

void TestCustomerGrid::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestCustomerGrid::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    // The tester watches the model of the fixture's grid, so it has to go before the window that
    // holds that model.
    m_modelTester.reset();
    m_fixture.reset();
}

// Adds host1, host2 and so on in order, so a name's number is also its row after a full load:
// host5 lands in grid row 5. A count of 0 adds nothing.
void TestCustomerGrid::addCustomers(int count)
{
    for (int i = 1; i <= count; ++i)
        QVERIFY(m_fixture->addCustomer(WindowFixture::customer(QString("host%1").arg(i))) > 0);
}

QPoint TestCustomerGrid::rowCentre(int row)
{
    // The row counts the header, hence the minus 1 for the model. visualRect answers in viewport
    // coordinates, which is why the tests send their mouse events to the viewport.
    return grid()->visualRect(grid()->model()->index(row - 1, 1)).center();
}

QColor TestCustomerGrid::stripe(int row)
{
    return grid()->model()->index(row - 1, 3).data(Qt::BackgroundRole).value<QBrush>().color();
}

void TestCustomerGrid::rowsAndWidthFollowTheCount_data()
{
    // One header row plus a row for each customer, but at least 20: 19 customers give 20 rows, 20
    // give 21. Beyond 20 rows the first column is 43 wide instead of 60.
    QTest::addColumn<int>("customers");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstColumnWidth");
    QTest::newRow("none") << 0 << 20 << 60;
    QTest::newRow("19 fill the grid") << 19 << 20 << 60;
    QTest::newRow("20 need one more row") << 20 << 21 << 43;
    QTest::newRow("45") << 45 << 46 << 43;
}

void TestCustomerGrid::rowsAndWidthFollowTheCount()
{
    QFETCH(int, customers);
    QFETCH(int, rows);
    QFETCH(int, firstColumnWidth);
    addCustomers(customers);
    m_fixture->open();
    QCOMPARE(grid()->rowCount(), rows);
    QCOMPARE(grid()->columnWidth(0), firstColumnWidth);
    QCOMPARE(grid()->cellText(0, 1), QString("主机名"));
    QCOMPARE(grid()->cellText(customers, 1),
             customers ? QString("host%1").arg(customers) : "主机名");
    // The row after the last customer reads as empty. With 19 customers that is row 20 of a grid
    // whose rows end at 19, so cellText has to accept a row past the end.
    QCOMPARE(grid()->cellText(customers + 1, 1), QString());
    QCOMPARE(stripe(1), QColor(255, 255, 255));
    QCOMPARE(stripe(2), QColor(231, 239, 231));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestCustomerGrid::shrinkingLoadEmptiesTheRest()
{
    addCustomers(30);
    MainWindow& window = m_fixture->open();
    // Attached between the two loads, so that the model's signals are checked while the grid
    // shrinks from 31 rows to 20.
    m_modelTester = std::make_unique<QAbstractItemModelTester>(grid()->model());
    QCOMPARE(grid()->rowCount(), 31);
    // Relies on bh starting at 1 in a new fixture: the first five customers stay, and host5
    // remains in row 5.
    QVERIFY(window.database().execute({"delete from khxx where bh > 5", {}}));
    window.customerGrid().loadCustomerGrid();
    QCOMPARE(grid()->rowCount(), 20);
    QCOMPARE(grid()->columnWidth(0), 60);
    QCOMPARE(grid()->cellText(5, 1), QString("host5"));
    // Rows 6 to 19 showed customers before this load and must not keep their texts.
    for (int row = 6; row < 20; ++row)
        QVERIFY2(grid()->cellText(row, 0).isEmpty() && grid()->cellText(row, 1).isEmpty(),
                 qPrintable(QString::number(row)));
    QCOMPARE(stripe(18), QColor(231, 239, 231));
    QCOMPARE(stripe(19), QColor(255, 255, 255));
    // Model row 4 is grid row 5, the last customer. The value may hold vertical flags as well, so
    // just the horizontal bit is compared.
    const int alignment = grid()->model()->index(4, 1).data(Qt::TextAlignmentRole).toInt();
    QCOMPARE(alignment & Qt::AlignHCenter, int(Qt::AlignHCenter));
}

void TestCustomerGrid::customersAreFoundInTheirRowsAfterChanges()
{
    QList<qint64> numbers;
    for (int i = 1; i <= 30; ++i)
        numbers << m_fixture->addCustomer(WindowFixture::customer(QString("host%1").arg(i)));
    MainWindow& window = m_fixture->open();
    CustomerGrid& customers = window.customerGrid();
    QCOMPARE(customers.rowOfCustomer(numbers[29]), 30);

    // A deleted row moves every row below it up by one.
    customers.removeDeletedCustomer(numbers[4]);
    QCOMPARE(customers.rowOfCustomer(numbers[4]), -1);
    QCOMPARE(customers.rowOfCustomer(numbers[29]), 29);
    // This is host20, which moved up to row 19 when host5 left. The new name has to appear there
    // and leave host21 in row 20 alone.
    CustomerRecord changed = WindowFixture::customer("renamed");
    changed.number = numbers[19];
    customers.showModifiedCustomer(changed);
    QCOMPARE(grid()->cellText(19, 1), QString("renamed"));
    QCOMPARE(grid()->cellText(20, 1), QString("host21"));

    // A load shows other rows: they are looked for where it put them.
    QVERIFY(window.database().execute({"delete from khxx where xm in ('host1', 'host2')", {}}));
    // removeDeletedCustomer took host5 out of the grid but not out of the table, so this load
    // brings it back. Just host1 and host2 are missing now: host10 stands in row 8 and host30 in
    // row 28.
    customers.loadCustomerGrid();
    QCOMPARE(customers.rowOfCustomer(numbers[0]), -1);
    QCOMPARE(customers.rowOfCustomer(numbers[9]), 8);
    QCOMPARE(customers.rowOfCustomer(numbers[29]), 28);
}

void TestCustomerGrid::cellsShowStoredValues()
{
    const qint64 bh =
        m_fixture->addCustomer(WindowFixture::customer("墨鸢", "独立主机", QDate(2014, 4, 7)));
    // A customer whose purchase date and texts were never written.
    QVERIFY(
        m_fixture->database().execute({"insert into khxx (xm) values (?)", {Value::text("空")}}));
    m_fixture->open();
    // In the order of the grid's columns. Months and days have no leading zero, and the price
    // keeps its last zero.
    const QStringList expected = {
        QString::number(bh), "墨鸢",           "13800138000", "10001",
        "墨鸢@example.com",  "www.example.cn", "独立主机",    "2013年4月7日",
        "2014年4月7日",      "12.50",          "10",          "2.5"};
    for (int column = 0; column < 12; ++column)
        QCOMPARE(grid()->cellText(1, column), expected[column]);
    QCOMPARE(grid()->cellText(2, 1), QString("空"));
    QCOMPARE(grid()->cellText(2, 2), QString());
    // Unlike texts, dates that were never written do not show as blank: both read as the first day
    // of the year 100.
    QCOMPARE(grid()->cellText(2, 7), QString("100年1月1日"));
    QCOMPARE(grid()->cellText(2, 8), QString("100年1月1日"));
}

void TestCustomerGrid::failedReadKeepsTheRows()
{
    addCustomers(3);
    MainWindow& window = m_fixture->open();
    // A pending search whose statement the engine refuses: the count runs, the rows do not.
    QPushButton* searchButton = window.form().查找按钮;
    // The pending search waits in the button's tag and selects the rows, while the filter passed
    // to loadCustomerGrid is the one counted. So a bad tag fails the load after its count has
    // succeeded.
    setTag(searchButton, QVariant::fromValue(CustomerFilter().whereField(
                             CustomerFilter::Field(99), CustomerFilter::Match::Exact, "x")));
    window.customerGrid().loadCustomerGrid(CustomerFilter::inCategory("nothing"));
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes()[0].text, QString("数据库读取错误，请重新进行相关操作！"));
    QCOMPARE(m_fixture->dialogs.boxes()[0].title, QString("信息："));
    QCOMPARE(grid()->cellText(3, 1), QString("host3"));
    // A failed load uses up the tag too, so the next one does not run into the same statement
    // again.
    QVERIFY(!tag(searchButton).isValid());

    // A failed count keeps the rows too.
    QVERIFY(window.database().execute({"drop table khxx", {}}));
    window.customerGrid().loadCustomerGrid();
    // The boxes add up over the test: a failed count brings one more, not a second one for the
    // rows.
    QCOMPARE(m_fixture->dialogs.boxes().size(), 2);
    QCOMPARE(grid()->cellText(2, 1), QString("host2"));
}

void TestCustomerGrid::pendingSearchServesOneLoad()
{
    m_fixture->addCustomer(WindowFixture::customer("early", "虚拟主机", QDate(2020, 1, 1)));
    m_fixture->addCustomer(WindowFixture::customer("late", "虚拟主机", QDate(2025, 1, 1)));
    m_fixture->addCustomer(WindowFixture::customer("middle", "虚拟主机", QDate(2022, 1, 1)));
    MainWindow& window = m_fixture->open();
    const CustomerFilter search = CustomerFilter().expiringOnOrAfter(QDate(2021, 1, 1));
    // The tagged copy adds an order to the same condition. The customer expiring in 2020 drops
    // out, and the other two come latest first.
    setTag(window.form().查找按钮, QVariant::fromValue(CustomerFilter(search).orderedBy(
                                       CustomerFilter::Order::ExpiryDescending)));
    window.customerGrid().loadCustomerGrid(search);
    QCOMPARE(grid()->cellText(1, 1), QString("late"));
    QCOMPARE(grid()->cellText(2, 1), QString("middle"));
    QCOMPARE(grid()->cellText(3, 1), QString());

    // With the tag used up and no filter passed, all three customers are back in the order they
    // were added.
    window.customerGrid().loadCustomerGrid();
    QCOMPARE(grid()->cellText(1, 1), QString("early"));
    QCOMPARE(grid()->cellText(3, 1), QString("middle"));
}

void TestCustomerGrid::pressOnRow(Qt::MouseButton button, int row)
{
    // There is no release here, so a test can look at the grid while the button is still held.
    QTest::mousePress(grid()->viewport(), button, Qt::NoModifier, rowCentre(row));
}

void TestCustomerGrid::rightClickSelectsThenOpensTheMenu()
{
    addCustomers(8);
    MainWindow& window = m_fixture->openShown();
    // Puts the cursor on row 2 first, so that a right click which opened the menu without
    // selecting its own row would show.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    QCOMPARE(grid()->cursorRow(), 2);

    pressOnRow(Qt::RightButton, 5);
    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, Qt::NoModifier, rowCentre(5));
    QCOMPARE(grid()->cursorRow(), 5);
    QCOMPARE(grid()->selectedRowRange(), qMakePair(5, 5));
    QMenu* menu = window.form().主窗口弹出窗口;
    // The menu need not be open when the click returns, so this keeps the event loop running until
    // it is.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), grid()->viewport()->mapToGlobal(rowCentre(5)));
    menu->close();
}

void TestCustomerGrid::dragLeavesTheBottommostRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << 3 << 7;
    QTest::newRow("up") << 7 << 3;
}

void TestCustomerGrid::dragLeavesTheBottommostRow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    addCustomers(10);
    MainWindow& window = m_fixture->openShown();
    pressOnRow(Qt::LeftButton, from);
    // In a move event the changed button is NoButton and the held one is in the buttons; that is
    // how Qt tells a drag from hovering. sendEvent delivers at once, so the range can be compared
    // right after it.
    QMouseEvent move(QEvent::MouseMove, rowCentre(to),
                     grid()->viewport()->mapToGlobal(rowCentre(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &move);
    QCOMPARE(grid()->selectedRowRange(), qMakePair(3, 7));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(to));
    // On release the range shrinks to its bottommost row, not to the row under the mouse: a drag
    // from 7 up to 3 still ends on 7.
    QCOMPARE(grid()->selectedRowRange(), qMakePair(7, 7));
    QCOMPARE(grid()->cursorRow(), 7);
}

void TestCustomerGrid::doubleClickOpensOnlyCustomerRows()
{
    addCustomers(3);
    MainWindow& window = m_fixture->openShown();
    QSignalSpy opened(&window.customerGrid(), &CustomerGrid::openCustomerRequested);
    // With 3 customers row 6 is one of the empty rows that fill the grid.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(6));
    QCOMPARE(opened.count(), 0);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(2));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(grid()->cursorRow(), 2);
}

QTEST_MAIN(TestCustomerGrid)
void TestCustomerGrid::doubleClickOnAHeaderBorderFitsTheColumn()
{
    const QString longName = QStringLiteral("a-rather-long-host-name-of-a-customer");
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer(longName)) > 0);
    m_fixture->openShown();
    QHeaderView* header = grid()->horizontalHeader();
    // The last pixel inside column 1, where the header takes a double click for its border. With
    // columns 0 and 1 both 60 wide and nothing scrolled this is 60 + 60 - 1 = 119.
    const int border = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(border, header->height() / 2));
    QVERIFY2(grid()->columnWidth(1) > grid()->fontMetrics().horizontalAdvance(longName),
             qPrintable(QString::number(grid()->columnWidth(1))));
}

void TestCustomerGrid::columnWidthsAreKeptAcrossStarts_data()
{
    // A full line holds eleven widths, for columns 1 to 11. Column 0 is not among them; its width
    // follows the number of rows.
    QTest::addColumn<QString>("savedLine"); // set.ini's 列宽 before the first start; null: none
    QTest::addColumn<int>("draggedTo"); // the 主机名 column dragged to this width; 0: untouched
    QTest::addColumn<int>("hostWidthAtStart");
    QTest::addColumn<QString>("savedAfter"); // null: no line written

    QTest::newRow("dragged, kept for the next start")
        << QString() << 140 << 60 << QString("140,60,60,60,60,60,60,60,60,60,60");
    QTest::newRow("looked at only: set.ini unchanged") << QString() << 0 << 60 << QString();
    // The drag replaces the first width alone; 70 and 61 show that the other restored widths are
    // written back.
    QTest::newRow("restored, dragged again") << QString("90,70,60,60,60,60,60,60,60,60,61") << 100
                                             << 90 << QString("100,70,60,60,60,60,60,60,60,60,61");
    QTest::newRow("line from another grid: design widths")
        << QString("90,70") << 0 << 60 << QString("90,70");
    // One bad value rejects the whole line: the host column starts at 60, not at the 90 that
    // stands before the x.
    QTest::newRow("not a number: design widths")
        << QString("90,x,60,60,60,60,60,60,60,60,60") << 0 << 60
        << QString("90,x,60,60,60,60,60,60,60,60,60");
    QTest::newRow("a column too narrow to find again")
        << QString("2,60,60,60,60,60,60,60,60,60,60") << 0 << 60
        << QString("2,60,60,60,60,60,60,60,60,60,60");
}

void TestCustomerGrid::columnWidthsAreKeptAcrossStarts()
{
    QFETCH(QString, savedLine);
    QFETCH(int, draggedTo);
    QFETCH(int, hostWidthAtStart);
    QFETCH(QString, savedAfter);
    const QString settings = Configuration::settingsFile(m_fixture->programFolder());
    // Has to happen before the window opens, because the widths are taken from the file at the
    // start.
    if (!savedLine.isNull())
        QVERIFY(IniFile::write(settings, "客户列表", "列宽", savedLine));
    addCustomers(3);
    m_fixture->open();
    QCOMPARE(grid()->columnWidth(1), hostWidthAtStart);
    if (draggedTo > 0)
        grid()->horizontalHeader()->resizeSection(1, draggedTo);
    m_fixture->closeWindow();

    QCOMPARE(IniFile::read(settings, "客户列表", "列宽", QString()), savedAfter);
    // A second window over the same program folder has to come up with the dragged width.
    if (draggedTo > 0) {
        m_fixture->open();
        QCOMPARE(grid()->columnWidth(1), draggedTo);
    }
}

#include "tst_customergrid.moc"
