// The window's commands behind their guards, driven from the toolbar, the hidden operation menu,
// the print drop-down and the grid's menu: which page and mode refuse what, with which message,
// and what a refused or accepted command leaves behind.
#include "UserInput.h"
#include "WindowFixture.h"

#include "db/transfer/CsvSource.h"
#include "db/transfer/SpreadsheetSource.h"
#include "shell/Commands.h"
#include "widgets/GridControl.h"

#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

using namespace userInput;

namespace {

// Where the user is when the command comes.
enum class Place { MainPageEmptyRow, AddPage, ModifyPage, SettingsPage };

// Compared whole with the text of the boxes. The modify page alone meets all four: one for
// view/modify, one shared by add and settings, one for print and preview, one for find.
const QString customerOnView = "您现在正在进行查看/修改操作！";
const QString saveOrReturnFirst = "您现在正在进行查看/修改操作！请保存或返回主界面后再增加！";
const QString mainPageFirst = "请返回到主界面选择项目后再进行该项操作！";
const QString findRefused = "您现在正在查看/修改增客户信息，请返回主界面再执行本操作！";

} // namespace

// Lets a Place be stored in a data column and fetched again. The macro specialises a Qt template,
// so it stands at global scope, after the enum and before its first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Place)

class TestCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void refusedWithTheirMessage_data();
    void refusedWithTheirMessage();
    void addPageMayBeLeftKeepingWhatWasTyped();
    void settingsPageComesAndGoes();
    void refusalsCloseThePanelInTheirOrder();
    void menuItemsRunTheirCommands();
    void exportSavesTheLoadedCustomers_data();
    void exportSavesTheLoadedCustomers();
    void aboutAndExit();

private:
    void openWindow();
    void goTo(Place place);
    // Runs an entry point: "toolbar N" clicks the toolbar entry N, "menu X" chooses X of the
    // hidden operation menu, "print menu X" chooses X of the print drop-down.
    void run(const QString& entry);
    // Index 0 is the main page with the grid, 2 the settings page, 3 the customer form. Adding and
    // modifying share page 3, so tests tell the two modes apart by the save button's caption, "保存"
    // or "修改保存".
    int page() { return form().选择夹1->currentIndex(); }
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    QStringList informationTexts();

    // Built anew by init() for each test and each data row, so no customer, box or page carries
    // over from one to the next.
    std::unique_ptr<WindowFixture> m_fixture;
};

// Fills the database but leaves the window closed; each test opens it through openWindow(), after
// the customers are there. Alpha then stands in grid row 1 and beta in row 2, which the tests rely
// on.
void TestCommands::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory("虚拟主机")));
    m_fixture->addCustomer(WindowFixture::customer("alpha"));
    m_fixture->addCustomer(WindowFixture::customer("beta"));
}

void TestCommands::cleanup()
{
    // Has to come before the reset, because the fake dialogs belong to the fixture and go with it.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestCommands::openWindow() { m_fixture->openShown(); }

// Needs an open window. It reaches the page by the same clicks a user makes, so a test may call it
// again from another page, as long as that page allows the command.
void TestCommands::goTo(Place place)
{
    switch (place) {
    case Place::MainPageEmptyRow:
        // The two customers fill rows 1 and 2, so row 5 is empty but can still take the cursor.
        clickRow(grid(), 5);
        QCOMPARE(grid()->cursorRow(), 5);
        break;
    case Place::AddPage:
        run("toolbar 1");
        type(form().姓名编辑框, "typed");
        break;
    case Place::ModifyPage:
        // A double click opens the customer for modifying; the caption check makes sure the form
        // is in that mode before a refusal is tested.
        doubleClickRow(grid(), 1);
        QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
        break;
    case Place::SettingsPage:
        run("toolbar 7");
        break;
    }
}

void TestCommands::run(const QString& entry)
{
    // The last word names the target: "toolbar 4" gives "4", "print menu 打印预览" gives "打印预览". Menu
    // captions used here therefore must not contain spaces.
    const QString what = entry.section(' ', -1);
    if (entry.startsWith("toolbar ")) {
        clickToolbarEntry(form().工具条1, form().工具条1项目[what.toInt()]);
        return;
    }
    // The prefix picks the menu, since 打印预览 is looked up in both: "menu 打印预览" goes to the
    // operation menu, "print menu 打印预览" to the print drop-down.
    QMenu* menu = entry.startsWith("print menu ") ? form().弹出打印 : form().操作菜单;
    for (QAction* item : menu->actions())
        if (item->text() == what)
            return item->trigger();
    // Without this a mistyped caption would run nothing and look like a command that had no
    // effect.
    QFAIL(qPrintable("no menu item " + entry));
}

// Returns the box texts in the order they were recorded. A box of another form or title becomes a
// marked text that equals no expected message, so the comparison fails and prints what was shown
// instead.
QStringList TestCommands::informationTexts()
{
    QStringList texts;
    for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes()) {
        if (box.form == FakeDialogs::Form::Information && box.title == "信息：")
            texts << box.text;
        else
            texts << "unexpected box: " + box.title + " " + box.text;
    }
    return texts;
}

// Each row gives a place, an entry point and the one message expected there. The entry points are
// mixed on purpose of coverage: the same command is reached from the toolbar in some rows and from
// a menu in others.
void TestCommands::refusedWithTheirMessage_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");

    const Place modify = Place::ModifyPage;
    QTest::newRow("modify page: add") << modify << "toolbar 1" << saveOrReturnFirst;
    QTest::newRow("modify page: view/modify") << modify << "menu 修改客户" << customerOnView;
    QTest::newRow("modify page: find") << modify << "toolbar 4" << findRefused;
    QTest::newRow("modify page: settings") << modify << "menu 基本配置" << saveOrReturnFirst;
    QTest::newRow("modify page: print") << modify << "menu 打印" << mainPageFirst;
    QTest::newRow("modify page: preview") << modify << "print menu 打印预览" << mainPageFirst;

    const Place settings = Place::SettingsPage;
    QTest::newRow("settings page: view/modify") << settings << "toolbar 2" << mainPageFirst;
    QTest::newRow("settings page: delete") << settings << "menu 删除客户" << mainPageFirst;
    QTest::newRow("settings page: print") << settings << "toolbar 6" << mainPageFirst;
    QTest::newRow("settings page: preview") << settings << "menu 打印预览" << mainPageFirst;

    QTest::newRow("add page: view/modify") << Place::AddPage << "toolbar 2" << mainPageFirst;
    QTest::newRow("add page: delete") << Place::AddPage << "toolbar 3" << mainPageFirst;

    // Here the page is the right one and the row is what is missing, so view/modify and delete
    // each answer with a message of their own.
    const Place empty = Place::MainPageEmptyRow;
    QTest::newRow("empty row: view/modify") << empty << "toolbar 2"
                                            << "请选择您要查看/修改的项目！";
    QTest::newRow("empty row: delete") << empty << "menu 删除客户"
                                       << "请选择您要删除的项目！";
}

// A refused command shows its one box and changes neither the page, the mode, what was typed
// nor the customers.
void TestCommands::refusedWithTheirMessage()
{
    QFETCH(Place, place);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    openWindow();
    goTo(place);
    // Read after goTo(), so that only what the command itself changes can differ. On the add page,
    // for example, the name box already holds "typed".
    const int pageBefore = page();
    const QString captionBefore = form().保存客户信息按钮->text();
    const QString typedBefore = form().姓名编辑框->text();
    const QStringList firstRow = gridRowTexts(grid(), 1);

    run(entry);

    QCOMPARE(informationTexts(), QStringList{message});
    QCOMPARE(page(), pageBefore);
    QCOMPARE(form().保存客户信息按钮->text(), captionBefore);
    QCOMPARE(form().姓名编辑框->text(), typedBefore);
    QCOMPARE(gridRowTexts(grid(), 1), firstRow);
    // A refused print or preview must stop before the user is asked for a printer.
    QCOMPARE(m_fixture->printerChooser.shown, 0);
}

// Unlike the modify page, the add page lets find and settings through without a box.
void TestCommands::addPageMayBeLeftKeepingWhatWasTyped()
{
    openWindow();
    goTo(Place::AddPage);
    run("toolbar 4");
    QCOMPARE(page(), 0);
    QVERIFY(form().查找外形框->isVisible());

    // The find panel is still open from the step before; going to the add page has to close it.
    goTo(Place::AddPage);
    QVERIFY(!form().查找外形框->isVisible());
    run("toolbar 7");
    QCOMPARE(page(), 2);
    // The form is out of sight on page 2 but keeps its text, and its caption shows that it is
    // still in add mode.
    QCOMPARE(form().姓名编辑框->text(), QString("typed"));
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

// From the settings page the user may add and find; its return button goes to the main page.
void TestCommands::settingsPageComesAndGoes()
{
    openWindow();
    goTo(Place::SettingsPage);
    run("menu 新增客户");
    QCOMPARE(page(), 3);

    goTo(Place::SettingsPage);
    run("menu 查找客户");
    QCOMPARE(page(), 0);
    QVERIFY(form().查找外形框->isVisible());

    // Find left the panel open on the main page, and opening the settings must close it.
    goTo(Place::SettingsPage);
    QVERIFY(!form().查找外形框->isVisible());
    QTest::mouseClick(form().返回基本设置里的按钮, Qt::LeftButton);
    QCOMPARE(page(), 0);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

// Add tests the mode before it closes the panel, print closes it first: a refused add leaves the
// panel open, a refused print does not.
void TestCommands::refusalsCloseThePanelInTheirOrder()
{
    openWindow();
    goTo(Place::ModifyPage);
    // Find is refused on the modify page, so the panel can't be opened by its command here and is
    // shown directly.
    form().查找外形框->show();

    run("toolbar 1");
    QVERIFY(form().查找外形框->isVisible());
    run("toolbar 6");
    QVERIFY(!form().查找外形框->isVisible());
    QCOMPARE(informationTexts(), (QStringList{saveOrReturnFirst, mainPageFirst}));
}

// Each item of the grid's menu runs the same command as its twin in the operation menu.
void TestCommands::menuItemsRunTheirCommands()
{
    openWindow();
    chooseFromRowMenu(grid(), 2, form().主窗口弹出窗口, "查看/修改");
    QCOMPARE(form().保存客户信息按钮->text(), QString("修改保存"));
    QCOMPARE(form().姓名编辑框->text(), QString("beta"));
    // The form must be left first, because add is refused while a customer is open for modifying.
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);

    chooseFromRowMenu(grid(), 1, form().主窗口弹出窗口, "新增");
    QCOMPARE(page(), 3);
    QCOMPARE(form().保存客户信息按钮->text(), QString("保存"));
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);

    // The answer is queued before the command, which asks while it runs. Declining keeps alpha, so
    // the second delete below has a customer to ask about.
    m_fixture->dialogs.expectConfirm(false);
    chooseFromRowMenu(grid(), 1, form().主窗口弹出窗口, "删除");
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("真要删除这条记录吗？-[alpha]"));

    // Empties the record of boxes, so that the count below covers the operation menu's delete
    // alone.
    m_fixture->dialogs.clear();
    m_fixture->dialogs.expectConfirm(false);
    run("menu 删除客户");
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().last().form, FakeDialogs::Form::Confirm);
}

// The filter is the position in the dialog's list of file kinds, counted from 0: workbook, CSV in
// UTF-8, CSV in GBK.
void TestCommands::exportSavesTheLoadedCustomers_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("file");
    QTest::newRow("grid's pop-up menu, workbook") << "pop-up" << 0 << "客户.xlsx";
    QTest::newRow("grid's pop-up menu, UTF-8") << "pop-up" << 1 << "客户.csv";
    QTest::newRow("operation menu, GBK") << "menu 导出…" << 2 << "客户.csv";
}

// Every customer the grid has loaded, as the grid shows it, dates written the way spreadsheets
// read them.
void TestCommands::exportSavesTheLoadedCustomers()
{
    openWindow();
    QFETCH(QString, file);
    const QString path = QDir(m_fixture->programFolder()).filePath(file);
    QFETCH(int, filter);
    m_fixture->dialogs.expectSaveFile(path, filter);
    QFETCH(QString, entry);
    if (entry == "pop-up")
        chooseFromRowMenu(grid(), 1, form().主窗口弹出窗口, "导出…");
    else
        run(entry);
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 2);
    // The first choice recorded is the path proposed to the user. It ends in .xlsx in every row,
    // whatever kind is picked afterwards.
    QVERIFY(boxes[0].choices.value(0).endsWith("/客户列表.xlsx"));
    QCOMPARE(boxes[1].text, "已导出到：" + QDir::toNativeSeparators(path));

    // The file is read back with the program's own import readers. Both end up behind the same
    // pointer, so the checks below serve workbook and CSV alike.
    std::unique_ptr<ImportSource> source;
    if (filter == 0) {
        auto sheet = std::make_unique<SpreadsheetSource>(path);
        QVERIFY2(sheet->open(), qPrintable(sheet->error()));
        source = std::move(sheet);
    } else {
        auto csv = std::make_unique<CsvSource>(path);
        QVERIFY2(csv->open(), qPrintable(csv->error()));
        source = std::move(csv);
    }
    QStringList header;
    for (int column = 0; column < grid()->columnCount(); ++column)
        header << grid()->cellText(0, column);
    QCOMPARE(source->header(), header);
    QStringList hosts;
    while (std::optional<SourceRow> row = source->next()) {
        QCOMPARE(row->cells.size(), header.size());
        hosts << row->cells.value(1);
        // The column is found by its caption. Were it missing, indexOf() would give -1 and value()
        // an empty text, and the comparison would fail.
        QCOMPARE(row->cells.value(header.indexOf("购买时间")), QString("2013-04-07"));
    }
    // Also proves the order of the grid and that its empty rows are not exported.
    QCOMPARE(hosts, (QStringList{"alpha", "beta"}));
}

// The toolbar's entry 9 is hidden; triggered all the same, it shows the about box. The
// operation menu's 退出 asks before leaving.
void TestCommands::aboutAndExit()
{
    openWindow();
    MainWindow& window = m_fixture->window();
    form().工具条1退出软件->trigger();
    // value(0) gives a default box if none was shown, so the checks fail instead of reading beyond
    // the list.
    const FakeDialogs::Box about = m_fixture->dialogs.boxes().value(0);
    QCOMPARE(about.form, FakeDialogs::Form::Information);
    QCOMPARE(about.title, QString("关于"));
    QCOMPARE(about.text, QString("欢迎使用墨鸢！"));

    m_fixture->dialogs.expectQuestion(false);
    run("menu 退出");
    // Lets a close that was only queued take effect, so that the window's being visible really
    // means it stayed.
    QCoreApplication::processEvents();
    QVERIFY(window.isVisible());
    QCOMPARE(m_fixture->dialogs.boxes().last().text, QString("真的要退出管理系统吗？"));

    m_fixture->dialogs.expectQuestion(true);
    form().操作菜单退出->trigger();
    // Closing may need the event loop, so this keeps handling events until the window is hidden or
    // the wait runs out.
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
