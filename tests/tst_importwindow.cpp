/*
 * Drives the customer import from end to end: it clicks through the import window as a user would,
 * then compares what the window shows with what the database holds. Before each test a new fixture
 * gets one customer, "old", so a count of 1 means nothing was imported and 2 means one row came
 * in. openCsv and readOtherDatabase lead to the import window, the first through the file menu
 * item, the second through the database one. A file dialog has to be announced to the fixture's
 * fake dialogs before the action that opens it, since the action has finished with the dialog by
 * the time it returns.
 */
#include "Tooltip.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "transfer/ImportWindow.h"
#include "widgets/GridControl.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Looks a control up by object name at any depth below parent. A missing control ends the whole
// test program through qFatal, so callers use the result without a null check.
template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// A CSV file as a spreadsheet program saves it: UTF-8 with a byte-order mark, CRLF.
QString writeCsv(const QString& folder, const QStringList& lines)
{
    // The name is fixed and WriteOnly truncates, so a second call for the same folder replaces the
    // first file. The non-ASCII name also takes the import through a path that is not plain ASCII.
    const QString path = folder + QStringLiteral("/客户.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path;
}

// A count that fails becomes -1, which equals no expected number, so a database error fails the
// comparison instead of passing for an empty table.
qint64 customerCount(Database& db)
{
    return db.count(db.statements().countCustomers()).value_or(-1);
}

// The names come in the order the statement delivers them, and callers compare the list as a
// whole, so order matters as well as content.
QStringList categoryNames(Database& db)
{
    QStringList names;
    Recordset r = db.query(db.statements().selectCategories());
    for (; !r.atEnd(); r.next())
        names << r.field(QStringLiteral("fl")).toDisplayText();
    r.close();
    return names;
}

const QString otherPassword = QStringLiteral("other-pass-42");

// Another program's okdata.db, under a password of its own: a customer new to the list, one
// the list already has, and a space type with no customer yet.
QString writeOtherDatabase(const QString& folder)
{
    Configuration configuration = Configuration::load(folder);
    // The password has to be in the configuration before open, because that call makes the
    // database file under it.
    configuration.password = otherPassword;
    Database other;
    if (!other.open(configuration, folder))
        qFatal("cannot make the other database: %s", qPrintable(other.openError()));
    // Only the first two types are used by the customers below. The third shows whether a type is
    // carried over on its own account, without a customer that needs it.
    for (const char* name : {"虚拟主机", "美国主机", "空的类型"})
        other.execute(other.statements().insertCategory(QString::fromUtf8(name)));
    CustomerRecord fresh = WindowFixture::customer(QStringLiteral("新客户"), "美国主机");
    fresh.domain = QStringLiteral("new.cn");
    other.execute(other.statements().insertCustomer(fresh));
    other.execute(other.statements().insertCustomer(
        WindowFixture::customer(QStringLiteral("old"), QStringLiteral("虚拟主机"))));
    // Only the path leaves the function. The Database object is destroyed on return, so the import
    // does not meet a file this helper still holds open.
    return other.embeddedFile();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name without the suffix, which then runs once for each row and
// reads its values with QFETCH.
class TestImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and for data-driven tests
    // around each row, so no row sees the customers of the one before.
    void init();
    void cleanup();
    void csvFileIsPreviewedMappedAndImported();
    void cancelLeavesTheListAsItWas();
    void badFileChangesNothing();
    void fileBeyondTheLimitsIsRefusedAtOnce_data();
    void fileBeyondTheLimitsIsRefusedAtOnce();
    void readingTheFileCanBeCancelled_data();
    void readingTheFileCanBeCancelled();
    void anotherDatabaseIsChosenReadAndImported();
    void wrongPasswordChangesNothing();
    void eachImportWindowCloses_data();
    void eachImportWindowCloses();
    void fileDialogStartsInAFolderThatExists_data();
    void fileDialogStartsInAFolderThatExists();
    void spreadsheetIsPreviewedAndImported_data();
    void spreadsheetIsPreviewedAndImported();
    void sheetAndHeaderRowAreChosenInTheWindow();
    void unreadableSpreadsheetChangesNothing_data();
    void unreadableSpreadsheetChangesNothing();

private:
    QWidget* openCsv(const QString& path);
    // Opens 从数据库导入, picks the file through the open dialog, types the password and
    // clicks 读取.
    QWidget* readOtherDatabase(const QString& file, const QString& password);
    // Owns the main window and, through it, the import window. The QWidget pointers the helpers
    // return are borrowed and valid only until cleanup resets this.
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestImportWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // This customer is what the duplicate checks match against. Its type, 虚拟主机, is only text in
    // the customer's row: the table of types is still empty, as cancelLeavesTheListAsItWas and
    // wrongPasswordChangesNothing rely on.
    m_fixture->addCustomer(
        WindowFixture::customer(QStringLiteral("old"), QStringLiteral("虚拟主机")));
}

void TestImportWindow::cleanup()
{
    // Has to come before the reset, since both the verdict and the report text are read from the
    // fixture.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

// Serves spreadsheets as well as CSV files, as both go through the same menu item. The window is
// returned even when the file was refused or the reading cancelled, so a caller that needs it open
// has to check isVisible itself.
QWidget* TestImportWindow::openCsv(const QString& path)
{
    MainWindow& window = m_fixture->open();
    m_fixture->dialogs.expectOpenFile(path);
    window.form().操作菜单导入->trigger();
    return &window.importWindow();
}

void TestImportWindow::csvFileIsPreviewedMappedAndImported()
{
    const QString path =
        writeCsv(m_fixture->programFolder(), {"主机名,电话,Domain,类型,到期,Price,备注",
                                              "host1,138,a.cn,云主机,2027-1-2,300,甲",
                                              "host2,139,b.cn,虚拟主机,<b>明年</b>,200,乙",
                                              "OLD ,137, WWW.example.cn,虚拟主机,2027/3/4,100,丙"});
    QWidget* importing = openCsv(path);
    QVERIFY(importing->isVisible());

    // "到期" alone is no known header: the user maps it, and the 备注 column to 邮箱.
    auto* expiry = child<QComboBox>(importing, "导入对应组合框5");
    QCOMPARE(expiry->currentText(), QStringLiteral("（不导入）"));
    expiry->setCurrentIndex(expiry->findText(QStringLiteral("到期时间")));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to make the window take up the new mapping.
    Q_EMIT expiry->activated(expiry->currentIndex());
    auto* note = child<QComboBox>(importing, "导入对应组合框7");
    note->setCurrentIndex(note->findText(QStringLiteral("邮箱")));
    Q_EMIT note->activated(note->currentIndex());

    // The unreadable date is marked where it is, with the reason.
    auto* preview = child<QTableWidget>(importing, "导入预览表格");
    QCOMPARE(preview->rowCount(), 3);
    // The file's text shows as it stands, even where it looks like markup.
    QCOMPARE(shownTooltip(preview->item(1, 4)->toolTip()),
             QStringLiteral("到期时间“<b>明年</b>”不是日期"));
    QCOMPARE(preview->item(1, 4)->background().color(), QColor(255, 200, 200));
    QVERIFY(preview->item(0, 0)->toolTip().isEmpty());
    QVERIFY(child<QLabel>(importing, "导入问题标签")->text().contains("2 行将被跳过"));

    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);

    // Only 云主机 is reported as a new type. 虚拟主机 stands in the file too, but just in the two skipped
    // rows, and a skipped row must not create a type.
    QCOMPARE(child<QLabel>(importing, "导入报告标签")->text(),
             QStringLiteral("已导入 1 位客户，跳过 2 行。新建空间类型：云主机。\n"
                            "1 行到期时间不是日期\n"
                            "1 行与列表中的客户重复（主机名和域名相同）"));
    auto* report = child<QTableWidget>(importing, "导入报告表格");
    // The reason stands in column 3, and report rows 1 and 2 are the same data rows as in the
    // preview.
    QVERIFY(report->item(1, 3)->text().startsWith(QStringLiteral("到期时间“<b>明年</b>”不是日期")));
    QVERIFY(report->item(2, 3)->text().endsWith(
        QStringLiteral("与列表中的客户重复（主机名和域名相同）")));

    MainWindow& window = m_fixture->window();
    Database& db = window.database();
    // The customer from init plus host1.
    QCOMPARE(customerCount(db), 2);
    Recordset r = db.query({QStringLiteral("select * from khxx where xm = ?"),
                            {Value::text(QStringLiteral("host1"))}});
    // 甲 was in the 备注 column, so finding it in yx proves that the mapping chosen by hand was used.
    QCOMPARE(r.field("yx").toDisplayText(), QStringLiteral("甲"));
    QCOMPARE(r.field("gmrq").toDate().date(), QDate(2027, 1, 2));
    // The file has a price of 300 and neither cost nor profit, so the profit is worked out as the
    // price less nothing, 300.
    QCOMPARE(r.field("lr").toDisplayText(), QStringLiteral("300"));
    r.close();
    // The grid shows the new customer, the log has one row for the import.
    const GridControl* grid = window.form().主窗口高级表格;
    QCOMPARE(grid->cellText(2, 1), QStringLiteral("host1"));
    QTreeWidget* log = window.form().超级列表框1;
    QCOMPARE(log->topLevelItemCount(), 1);
    QCOMPARE(log->topLevelItem(0)->text(2), QStringLiteral("导入"));
    QCOMPARE(log->topLevelItem(0)->text(1), QStringLiteral("1 位客户"));

    const QString saved = m_fixture->programFolder() + QStringLiteral("/报告.csv");
    // Announced before the click, because the save dialog opens and is answered while the click is
    // being handled.
    m_fixture->dialogs.expectSaveFile(saved);
    QTest::mouseClick(child<QPushButton>(importing, "保存导入报告按钮"), Qt::LeftButton);
    QVERIFY(QFile::exists(saved));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, "报告已保存到：" + saved);
}

void TestImportWindow::cancelLeavesTheListAsItWas()
{
    QStringList lines = {"主机名,域名,空间类型,到期时间"};
    // The rows are all valid and differ in name and domain, so an import that ran to its end would
    // add 3000 customers and the type 新类型. The counts below would show even a part of that.
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("h%1,d%1.cn,新类型,2027-01-02").arg(i);
    QWidget* importing = openCsv(writeCsv(m_fixture->programFolder(), lines));
    // Cancel as soon as the progress dialog takes events.
    QTimer::singleShot(0, importing, [importing] {
        auto* progress = child<QProgressDialog>(importing, "导入进度框");
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            button->click();
    });
    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);

    QCOMPARE(m_fixture->dialogs.boxes().last().text,
             QStringLiteral("导入已取消，客户列表没有任何改变。"));
    Database& db = m_fixture->window().database();
    QCOMPARE(customerCount(db), 1);
    // Not even 新类型 may remain: a cancelled import has to take back the types it created as well as
    // the customers.
    QCOMPARE(db.count(db.statements().countCategories()).value_or(-1), 0);
    QCOMPARE(m_fixture->window().form().超级列表框1->topLevelItemCount(), 0);
}

void TestImportWindow::badFileChangesNothing()
{
    // The file exists but has no bytes, so there is not even a header line to read.
    const QString path = m_fixture->programFolder() + QStringLiteral("/空.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    openCsv(path);
    QCOMPARE(m_fixture->dialogs.boxes().last().form, FakeDialogs::Form::Error);
    QVERIFY(!m_fixture->window().importWindow().isVisible());
    QCOMPARE(customerCount(m_fixture->window().database()), 1);
}

void TestImportWindow::fileBeyondTheLimitsIsRefusedAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Starts with one column and adds 2999, which makes 3000 against a limit of 256.
    QByteArray columns = "a";
    for (int i = 1; i < 3000; ++i)
        columns += ",a";
    QTest::newRow("a header of 3,000 columns") << columns + "\n1\n"
                                               << "第 1 行超过 256 列";
    QTest::newRow("a cell of 50 MB") << "主机名,域名\n" + QByteArray(50 << 20, 'x') + "\n"
                                     << "第 2 行第 1 列（“主机名”）的内容超过 32767 个字符";
}

void TestImportWindow::fileBeyondTheLimitsIsRefusedAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_fixture->programFolder() + QStringLiteral("/大.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    openCsv(path);
    // A reference into the list of boxes, good only as long as no further dialog is recorded.
    const FakeDialogs::Box& box = m_fixture->dialogs.boxes().last();
    QCOMPARE(box.form, FakeDialogs::Form::Error);
    QVERIFY2(box.text.contains(message), qPrintable(box.text));
    QVERIFY(!m_fixture->window().importWindow().isVisible());
}

void TestImportWindow::readingTheFileCanBeCancelled_data()
{
    QTest::addColumn<bool>("again"); // read again for another encoding, or opened
    QTest::newRow("opening") << false;
    QTest::newRow("reading again") << true;
}

void TestImportWindow::readingTheFileCanBeCancelled()
{
    QFETCH(bool, again);
    const QString path = writeCsv(m_fixture->programFolder(), {"主机名,域名", "甲,a.cn"});
    // For "reading again" the ordinary file is opened first, so that the window has a good state
    // to return to. For "opening" the pointer stays null until openCsv is called on the pipe
    // further down.
    QWidget* importing = again ? openCsv(path) : nullptr;
    // A file that holds its reader up: a pipe, written to from a thread of its own once the
    // reading was cancelled, or after three seconds, so that a reader that blocked the window
    // ends too and the test fails, not hangs.
    QVERIFY(QFile::remove(path));
    const QByteArray pipe = QFile::encodeName(path);
    // mkfifo fails if the path exists, which is why the ordinary file is removed first. The pipe
    // takes over the same path, so the window meets it when it reads its file again.
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    std::promise<void> cancelling;
    // The thread owns its copy of the path and the future, while the promise stays in this
    // function, which joins the thread before it ends.
    std::thread writer([pipe, cancelled = cancelling.get_future()] {
        cancelled.wait_for(std::chrono::seconds(3));
        // A pipe opens for writing only while its reader waits in its own open.
        int fd = -1;
        // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting. 300
        // tries with pauses of 10 ms give the reader about three seconds to arrive, after which
        // the thread gives up and can still be joined.
        for (int tries = 0; fd < 0 && tries < 300; ++tries) {
            fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd >= 0) {
            const QByteArray text = "主机名,域名\r\n乙,b.cn\r\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), text.size());
            ::close(fd);
        }
    });
    // 取消 as soon as the progress box shows.
    int cancelled = 0;
    // The timer fires on the window's own thread, so it works only if the reading keeps events
    // flowing. If the reading blocked the window, nothing would be clicked, cancelled would stay 0
    // and the check after the join would fail.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        // Searches all top-level widgets and not the import window's children, because importing
        // is still null while the file is being opened for the first time.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(top);
                progress && progress->objectName() == QStringLiteral("读取进度框")
                && progress->isVisible() && cancelled == 0) {
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    button->click();
                // The promise may be set only once, as a second set_value throws. The test for
                // cancelled == 0 keeps later ticks out while the box is still visible.
                if (++cancelled == 1)
                    cancelling.set_value();
            }
    });
    poll.start();
    if (again) {
        auto* encoding = child<QComboBox>(importing, "导入编码组合框");
        encoding->setCurrentIndex(encoding->findText(QStringLiteral("GBK（简体中文）")));
        Q_EMIT encoding->activated(encoding->currentIndex());
    } else {
        importing = openCsv(path);
    }
    poll.stop();
    // Joined before the first check: a failing QCOMPARE returns from the function, and destroying
    // a thread that is still joinable ends the program.
    writer.join();

    QCOMPARE(cancelled, 1);
    // The window is as it was: closed, or showing the file as it was read before.
    QCOMPARE(importing->isVisible(), again);
    if (again) {
        // The user had picked GBK, so cancelling must also put the box back to the encoding of the
        // data that is still shown.
        QCOMPARE(child<QComboBox>(importing, "导入编码组合框")->currentText(),
                 QStringLiteral("UTF-8"));
        auto* preview = child<QTableWidget>(importing, "导入预览表格");
        QCOMPARE(preview->rowCount(), 1);
        // 甲 comes from the ordinary file. The pipe delivers 乙, so this also shows that the
        // abandoned reading did not replace the preview.
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("甲"));
        QVERIFY(child<QPushButton>(importing, "开始导入按钮")->isEnabled());
    }
    QCOMPARE(customerCount(m_fixture->window().database()), 1);
    // The abandoned reading ends on its own.
    QTest::qWait(200);
}

QWidget* TestImportWindow::readOtherDatabase(const QString& file, const QString& password)
{
    MainWindow& window = m_fixture->open();
    window.form().操作菜单从数据库导入->trigger();
    QWidget* importing = &window.importWindow();
    // qFatal is used because QVERIFY contains a bare return and does not compile in a function
    // that returns a value.
    if (!importing->isVisible())
        qFatal("从数据库导入 did not open");
    // Unlike the CSV menu item, this one opens the window without asking for a file. The dialog
    // belongs to the browse button, so it is announced only here.
    m_fixture->dialogs.expectOpenFile(file);
    QTest::mouseClick(child<QPushButton>(importing, "导入数据库浏览按钮"), Qt::LeftButton);
    QTest::keyClicks(child<QLineEdit>(importing, "导入数据库密码框"), password);
    QTest::mouseClick(child<QPushButton>(importing, "读取导入数据库按钮"), Qt::LeftButton);
    return importing;
}

void TestImportWindow::anotherDatabaseIsChosenReadAndImported()
{
    QTemporaryDir otherFolder;
    const QString file = writeOtherDatabase(otherFolder.path());
    QWidget* importing = readOtherDatabase(file, otherPassword);
    QCOMPARE(child<QLineEdit>(importing, "导入数据库文件框")->text(),
             QDir::toNativeSeparators(file));
    QCOMPARE(importing->windowTitle(), QStringLiteral("从数据库导入 - okdata.db"));

    // The table's own columns are recognised; the customer already in the list is marked.
    auto* preview = child<QTableWidget>(importing, "导入预览表格");
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->rowCount(), 2);
    QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("主机名"));
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("新客户"));
    QVERIFY(child<QLabel>(importing, "导入问题标签")->text().contains("1 行将被跳过"));

    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);
    // All three types are new to this list, also 虚拟主机, whose only customer is skipped. Unlike a
    // CSV import, this one takes the types from the other database's own table, in their order
    // there.
    QCOMPARE(
        child<QLabel>(importing, "导入报告标签")->text(),
        QStringLiteral("已导入 1 位客户，跳过 1 行。新建空间类型：虚拟主机、美国主机、空的类型。\n"
                       "1 行与列表中的客户重复（主机名和域名相同）"));

    MainWindow& window = m_fixture->window();
    Database& db = window.database();
    QCOMPARE(customerCount(db), 2);
    QCOMPARE(categoryNames(db), (QStringList{"虚拟主机", "美国主机", "空的类型"}));
    Recordset r = db.query({QStringLiteral("select fl, ym, dd from khxx where xm = ?"),
                            {Value::text(QStringLiteral("新客户"))}});
    QCOMPARE(r.field("fl").toDisplayText(), QStringLiteral("美国主机"));
    QCOMPARE(r.field("ym").toDisplayText(), QStringLiteral("new.cn"));
    // writeOtherDatabase sets only the domain itself, so 12.50 is the value
    // WindowFixture::customer fills in, carried over with its two decimals.
    QCOMPARE(r.field("dd").toDisplayText(), QStringLiteral("12.50"));
    r.close();
    QCOMPARE(window.form().主窗口高级表格->cellText(2, 1), QStringLiteral("新客户"));
}

void TestImportWindow::wrongPasswordChangesNothing()
{
    QTemporaryDir otherFolder;
    const QString file = writeOtherDatabase(otherFolder.path());
    QWidget* importing = readOtherDatabase(file, QStringLiteral("wrong-pass"));

    const FakeDialogs::Box& box = m_fixture->dialogs.boxes().last();
    QCOMPARE(box.form, FakeDialogs::Form::Error);
    QCOMPARE(box.text, QStringLiteral("密码不对，或者这不是墨鸢的数据库文件：") + file);
    // Still on the choice of the database, with what was typed, ready for another try.
    QVERIFY(child<QLineEdit>(importing, "导入数据库文件框")->isVisible());
    QVERIFY(!child<QTableWidget>(importing, "导入预览表格")->isVisible());
    Database& db = m_fixture->window().database();
    QCOMPARE(customerCount(db), 1);
    // The other file has three types, so an empty list shows that nothing was taken from it.
    QCOMPARE(categoryNames(db), QStringList());
}

void TestImportWindow::eachImportWindowCloses_data()
{
    QTest::addColumn<bool>("fromDatabase");
    QTest::addColumn<bool>("imported");
    QTest::newRow("CSV file, before the import") << false << false;
    QTest::newRow("CSV file, its report") << false << true;
    QTest::newRow("another database, its choice") << true << false;
    QTest::newRow("another database, its report") << true << true;
}

void TestImportWindow::eachImportWindowCloses()
{
    QFETCH(bool, fromDatabase);
    QFETCH(bool, imported);
    QTemporaryDir otherFolder;
    QWidget* importing = nullptr;
    // Three ways to the window for four rows: both CSV rows start alike, while the database row
    // without an import stops at the choice of a file, so it neither writes another database nor
    // opens a file dialog.
    if (!fromDatabase) {
        importing = openCsv(writeCsv(m_fixture->programFolder(), {"主机名,域名", "新客户,new.cn"}));
    } else if (imported) {
        importing = readOtherDatabase(writeOtherDatabase(otherFolder.path()), otherPassword);
    } else {
        MainWindow& window = m_fixture->open();
        window.form().操作菜单从数据库导入->trigger();
        importing = &window.importWindow();
    }
    QVERIFY(importing->isVisible());
    if (imported)
        QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);

    // Uses findChild directly and not the child helper, so that a missing button fails this row
    // only and the remaining rows still run.
    auto* close = importing->findChild<QPushButton*>(QStringLiteral("导入关闭按钮"));
    QVERIFY(close);
    QVERIFY(close->isVisible());
    // Nothing is done yet before the import, so leaving is cancelling it.
    QCOMPARE(close->text(), imported ? QStringLiteral("关闭") : QStringLiteral("取消"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!importing->isVisible());
    // Both sources hold exactly one customer that is new to the list, so the expected count is the
    // same for either.
    QCOMPARE(customerCount(m_fixture->window().database()), imported ? 2 : 1);
}

void TestImportWindow::fileDialogStartsInAFolderThatExists_data()
{
    QTest::addColumn<bool>("documentsExists");
    QTest::newRow("a documents folder") << true;
    QTest::newRow("none: the home folder") << false;
}

void TestImportWindow::fileDialogStartsInAFolderThatExists()
{
    QFETCH(bool, documentsExists);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The optional keeps a variable that was not set apart from one that was set to nothing, so
    // that it can be removed again afterwards and not left behind empty.
    const std::optional<QByteArray> oldConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                                    ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                                                    : std::nullopt;
    qputenv("HOME", QFile::encodeName(home.path()));
    // On a Linux desktop a settings file in this folder can name another documents folder.
    // Pointing it into the temporary home keeps the settings of whoever runs the test from
    // changing the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    const QString documents = home.path() + QStringLiteral("/Documents");
    if (documentsExists)
        QVERIFY(QDir().mkpath(documents));

    MainWindow& window = m_fixture->open();
    // No path is given, as only the folder in which the dialog starts matters here.
    m_fixture->dialogs.expectOpenFile(std::nullopt);
    window.form().操作菜单导入->trigger();
    window.form().操作菜单从数据库导入->trigger();
    m_fixture->dialogs.expectOpenFile(std::nullopt);
    QTest::mouseClick(child<QPushButton>(&window.importWindow(), "导入数据库浏览按钮"),
                      Qt::LeftButton);
    // Put back before the checks on the boxes, because a failing one returns at once and later
    // tests would run with a home folder that has been deleted.
    qputenv("HOME", oldHome);
    if (oldConfig)
        qputenv("XDG_CONFIG_HOME", *oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 2);
    // value(0) gives an empty string when no folder was recorded, so the comparison fails cleanly
    // where an index out of range would stop the program.
    for (const FakeDialogs::Box& box : boxes)
        QCOMPARE(box.choices.value(0), documentsExists ? documents : home.path());
}

void TestImportWindow::spreadsheetIsPreviewedAndImported_data()
{
    // The four files are held to the same expectations, so a difference between formats or date
    // systems shows up as a failing row.
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "customers.xlsx";
    QTest::newRow("xls, 1904 date system") << "customers-1904.xls";
    QTest::newRow("ods") << "customers.ods";
    QTest::newRow("xlsx, 1904 date system") << "customers-1904.xlsx";
}

// A list a spreadsheet user keeps, imported without saving it as CSV first: the title row above
// the header passed over, the phone typed as a number kept as its digits, the days of its date
// cells, the empty row left out.
void TestImportWindow::spreadsheetIsPreviewedAndImported()
{
    QFETCH(QString, file);
    QWidget* importing = openCsv(QStringLiteral(SPREADSHEET_FIXTURES "/") + file);
    QVERIFY(importing->isVisible());
    // An encoding matters only for text files, so for a spreadsheet the box for the sheet takes
    // its place.
    QVERIFY(!child<QComboBox>(importing, "导入编码组合框")->isVisible());
    auto* sheets = child<QComboBox>(importing, "导入工作表组合框");
    QVERIFY(sheets->isVisible() && sheets->isEnabled());
    QCOMPARE(sheets->currentText(), QString("客户"));
    QCOMPARE(sheets->count(), 2);
    QCOMPARE(child<QComboBox>(importing, "导入标题行组合框")->currentText(), QString("第 2 行"));
    QCOMPARE(child<QComboBox>(importing, "导入对应组合框2")->currentText(), QString("手机"));

    auto* preview = child<QTableWidget>(importing, "导入预览表格");
    QCOMPARE(preview->rowCount(), 3);
    // Eleven digits are too many for a 32-bit integer and easily turn into exponent notation when
    // a floating-point number is printed. The next row's leading zero would be lost if its cell
    // were treated as a number.
    QCOMPARE(preview->item(0, 1)->text(), QString("13800138000"));
    QCOMPARE(preview->item(1, 1)->text(), QString("02087654321"));
    QCOMPARE(preview->item(1, 2)->text(), QString("98765432101"));
    // As in a CSV file, a price that is no number keeps its row out.
    QCOMPARE(preview->item(1, 7)->text(), QString("面议"));
    QCOMPARE(preview->item(1, 7)->background().color(), QColor(255, 200, 200));
    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);
    QVERIFY2(
        child<QLabel>(importing, "导入报告标签")->text().startsWith("已导入 2 位客户，跳过 1 行"),
        qPrintable(child<QLabel>(importing, "导入报告标签")->text()));
    // The report names the row as the spreadsheet numbers it.
    auto* report = child<QTableWidget>(importing, "导入报告表格");
    const QList<QTableWidgetItem*> skipped = report->findItems("乙.example.cn", Qt::MatchExactly);
    QCOMPARE(skipped.size(), 1);
    // The header is row 2 of the sheet, so preview rows 0 and 1 are sheet rows 3 and 4. The report
    // must give 4 and not the position among the data rows.
    QCOMPARE(report->item(skipped[0]->row(), 0)->text(), QString("4"));

    Database& db = m_fixture->window().database();
    // The customer from init and the two rows with a usable price.
    QCOMPARE(customerCount(db), 3);
    Recordset r = db.query({QStringLiteral("select * from khxx where xm = ?"),
                            {Value::text(QStringLiteral("甲.example.cn"))}});
    QCOMPARE(r.field("dh").toDisplayText(), QStringLiteral("13800138000"));
    QCOMPARE(r.field("qq").toDisplayText(), QStringLiteral("123456789"));
    // The two date systems count from days 1462 apart. A 1904 file read by the 1900 count would
    // give 2021-12-17 here, four years and a day too early.
    QCOMPARE(r.field("bz").toDate().date(), QDate(2025, 12, 18));     // purchased
    QCOMPARE(r.field("gmrq").toDate().date(), QDate(2026, 12, 18));   // expires
    QCOMPARE(r.field("dd").toDisplayText(), QStringLiteral("120.5")); // price
    // The formula's saved result, or where the library reads none (.xls), the price less the
    // cost as for any customer without a profit.
    QCOMPARE(r.field("lr").toDisplayText(), QStringLiteral("40.5"));
    r.close();
    // Leap days on both sides of the date systems' difference.
    r = db.query({QStringLiteral("select * from khxx where xm = ?"),
                  {Value::text(QStringLiteral("丙.example.cn"))}});
    QCOMPARE(r.field("dh").toDisplayText(), QStringLiteral("13912345678"));
    QCOMPARE(r.field("bz").toDate().date(), QDate(2024, 2, 29));
    QCOMPARE(r.field("gmrq").toDate().date(), QDate(2028, 2, 29));
    r.close();
}

void TestImportWindow::sheetAndHeaderRowAreChosenInTheWindow()
{
    QWidget* importing = openCsv(QStringLiteral(SPREADSHEET_FIXTURES "/customers.xlsx"));
    auto* preview = child<QTableWidget>(importing, "导入预览表格");
    auto* headerRow = child<QComboBox>(importing, "导入标题行组合框");
    // The title taken for the header: no column is the host name any more.
    headerRow->setCurrentIndex(headerRow->findText("第 1 行"));
    Q_EMIT headerRow->activated(headerRow->currentIndex());
    QVERIFY(child<QLabel>(importing, "导入问题标签")->text().contains("没有一列导入为“主机名”"));
    QVERIFY(!child<QPushButton>(importing, "开始导入按钮")->isEnabled());
    // One more than the three rows found with the right header, because the real header line now
    // counts as data.
    QCOMPARE(preview->rowCount(), 4);

    // The second sheet, with a header of its own found anew.
    auto* sheets = child<QComboBox>(importing, "导入工作表组合框");
    sheets->setCurrentIndex(1);
    // As with the mapping boxes, setting the index alone does not tell the window, so the signal
    // is emitted as well.
    Q_EMIT sheets->activated(1);
    // The choice of a header row belongs to the sheet: the first sheet has its header in row 2,
    // this one in row 1, leaving a single data row.
    QCOMPARE(headerRow->currentText(), QString("第 1 行"));
    QCOMPARE(preview->rowCount(), 1);
    QCOMPARE(preview->item(0, 0)->text(), QString("第二表.example.cn"));
    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);
    QVERIFY(child<QLabel>(importing, "导入报告标签")->text().startsWith("已导入 1 位客户"));
    QCOMPARE(customerCount(m_fixture->window().database()), 2);
}

void TestImportWindow::unreadableSpreadsheetChangesNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    // The fixture is an .xls file but is copied to a name ending in .xlsx, so the password message
    // has to come from the file's content and not from its suffix.
    QTest::newRow("locked with a password") << "encrypted.xls"
                                            << "设有打开密码";
    QTest::newRow("a CSV file named .xlsx") << ""
                                            << "不是能读取的电子表格";
}

void TestImportWindow::unreadableSpreadsheetChangesNothing()
{
    QFETCH(QString, fixture);
    const QString path = m_fixture->programFolder() + "/客户.xlsx";
    // An empty fixture name stands for the row without a fixture file: plain CSV text is written
    // under the spreadsheet name instead.
    if (fixture.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("主机名,域名\r\n甲,a.cn\r\n");
    } else {
        QVERIFY(QFile::copy(QStringLiteral(SPREADSHEET_FIXTURES "/") + fixture, path));
    }
    openCsv(path);
    const FakeDialogs::Box& box = m_fixture->dialogs.boxes().last();
    QCOMPARE(box.form, FakeDialogs::Form::Error);
    QFETCH(QString, message);
    QVERIFY2(box.text.contains(message), qPrintable(box.text));
    QVERIFY(!m_fixture->window().importWindow().isVisible());
    QCOMPARE(customerCount(m_fixture->window().database()), 1);
}

// QTEST_MAIN creates the QApplication the widgets need before it runs the slots. The .moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
