// The migration window in the real program: opened from the operation menu, it tests the
// connection, migrates with progress, shows the result and offers to switch set.ini; Cancel
// leaves the server empty, and bad input is answered in the window without touching anything.
#include "EncryptedFile.h"
#include "ModalAnswers.h"
#include "TestDatabase.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "form/MainForm.h"
#include "os/Configuration.h"
#include "safety/PasswordChangeDialog.h"
#include "transfer/MigrationDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the migration dialog as a user would, by menu actions, typing and clicks on widgets found
// by object name, and checks what it leaves in three places: the result label, the server's tables
// and set.ini. Before each test a new fixture gets a local database and a settings file and, where
// PostgreSQL is available, a second connection for looking at the server from outside the dialog.
// Questions the program will ask must be announced to the fixture before the click that raises
// them. Cleanup fails a test whose announced questions never came, then leaves the server's tables
// empty.
class TestMigrationWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void migratesAndOffersTheSwitch_data();
    void migratesAndOffersTheSwitch();
    void cancelLeavesTheServerEmpty();
    void emptyConnectionIsAnsweredInTheWindow();
    void failedConnectionSaysWhatFailedAboveTheDriversText();
    void eachDirectionIsOfferedWhereItCanRun_data();
    void eachDirectionIsOfferedWhereItCanRun();
    void backToLocalTakesAChosenPassword_data();
    void backToLocalTakesAChosenPassword();

private:
    // Asked of the fixture on each call, because some tests close the window and open another.
    const MainForm& form() { return m_fixture->window().form(); }
    MigrationDialog* openDialog(QAction* item);
    // Stops the whole program when the widget is missing: QVERIFY leaves a function with a plain
    // return, which one that returns a pointer cannot use.
    template <typename T> T* child(MigrationDialog* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QString::fromUtf8(name));
        if (!found)
            qFatal("no %s in the migration window", name);
        return found;
    }
    QByteArray settingsBytes();
    qint64 serverCustomers();

    std::unique_ptr<WindowFixture> m_fixture;
    // Null where PostgreSQL is unavailable; the tests that need it check this first and skip.
    std::unique_ptr<TestDatabase> m_server;
};

void TestMigrationWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("甲客户")));
    // The emoji lies outside the 16-bit range and takes two UTF-16 units, so it shows whether text
    // reaches the server whole. The second argument is the value the migration test later searches
    // for in column fl.
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("乙客户😀"), "独立主机"));
    QFile settings(Configuration::settingsFile(m_fixture->programFolder()));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // Raw bytes that are not UTF-8, below a comment line: the tests can tell a file edited in
    // place from one written anew.
    settings.write(
        "; kept as written\r\n[\xca\xfd\xbe\xdd\xbf\xe2]\r\n\xd2\xfd\xc7\xe6=sqlcipher\r\n");
    settings.close();
    if (TestDatabase::unavailableReason(QStringLiteral("postgresql")).isEmpty()) {
        m_server = std::make_unique<TestDatabase>();
        QVERIFY2(m_server->open(QStringLiteral("postgresql")), qPrintable(m_server->error()));
    }
    // Last, so that the window starts with the rows and settings above already there.
    m_fixture->openShown();
}

void TestMigrationWindow::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    // The window goes before the server's tables are emptied, since one test runs it on that very
    // server.
    m_fixture.reset();
    // The tables stay for the other tests, empty.
    if (m_server) {
        m_server.reset();
        // Opening a TestDatabase is what empties the tables; this one lives only to the end of the
        // block.
        TestDatabase emptied;
        QVERIFY2(emptied.open(QStringLiteral("postgresql")), qPrintable(emptied.error()));
    }
}

MigrationDialog* TestMigrationWindow::openDialog(QAction* item)
{
    // The action's handler runs inside trigger(), so the dialog can be looked up on the next line.
    item->trigger();
    auto* dialog = m_fixture->window().findChild<MigrationDialog*>(QStringLiteral("迁移窗口"));
    if (!dialog || !QTest::qWaitForWindowExposed(dialog))
        qFatal("the migration window did not show");
    return dialog;
}

// Raw bytes, not parsed settings, so that a changed line ending or encoding shows too. Empty when
// the file cannot be opened.
QByteArray TestMigrationWindow::settingsBytes()
{
    QFile settings(Configuration::settingsFile(m_fixture->programFolder()));
    return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
}

qint64 TestMigrationWindow::serverCustomers()
{
    // Counts through the test's own connection, so it sees what the migration committed and not
    // rows still in an open transaction. A failed query gives -1, which matches none of the
    // expected counts. Needs m_server.
    return m_server->database()
        .count({QStringLiteral("select count(*) from khxx"), {}})
        .value_or(-1);
}

void TestMigrationWindow::migratesAndOffersTheSwitch_data()
{
    QTest::addColumn<bool>("switchEngine");
    QTest::newRow("switch") << true;
    QTest::newRow("keep the local file") << false;
}

void TestMigrationWindow::migratesAndOffersTheSwitch()
{
    if (!m_server)
        QSKIP("MOYUAN_TEST_ODBC is not set: scripts/test starts the server and sets it");
    QFETCH(bool, switchEngine);
    const QByteArray settingsBefore = settingsBytes();
    const QString connection = TestDatabase::configuration(QStringLiteral("postgresql")).connection;
    MigrationDialog* dialog = openDialog(form().操作菜单迁移到共享数据库);
    auto* result = child<QLabel>(dialog, "迁移结果");

    userInput::type(child<QLineEdit>(dialog, "迁移连接字符串"), connection);
    QTest::mouseClick(child<QPushButton>(dialog, "迁移测试连接"), Qt::LeftButton);
    QCOMPARE(result->text(), QStringLiteral("连接成功：数据表是空的，可以开始迁移。"));
    // Testing the connection must not write any customers.
    QCOMPARE(serverCustomers(), 0);

    // Set before the click, because the question comes up while mouseClick is still running; the
    // argument is the answer given.
    m_fixture->dialogs.expectQuestion(switchEngine);
    QTest::mouseClick(child<QPushButton>(dialog, "迁移开始"), Qt::LeftButton);
    // The counts are what init() put in: two customers and one category.
    QVERIFY2(result->text().startsWith(QStringLiteral("迁移完成：2 个客户、1 个空间类型")),
             qPrintable(result->text()));
    QCOMPARE(child<QProgressBar>(dialog, "迁移进度")->value(), 1000);
    QCOMPARE(serverCustomers(), 2);
    // The search value is bound as a parameter, so Chinese text is tried in both directions. The
    // query selects one column, and field() counts from 1.
    QCOMPARE(m_server->database()
                 .query({QStringLiteral("select xm from khxx where fl = ?"),
                         {Value::text(QStringLiteral("独立主机"))}})
                 .field(1)
                 .textValue(),
             QStringLiteral("乙客户😀"));

    // Read again from the folder, as the next start of the program would find it.
    const Configuration configured = Configuration::load(m_fixture->programFolder());
    if (switchEngine) {
        QCOMPARE(configured.engine, QStringLiteral("odbc"));
        QCOMPARE(configured.connection, connection);
        QVERIFY(settingsBytes().startsWith("; kept as written\r\n"));
        QVERIFY(m_fixture->dialogs.boxes().last().text.contains(QStringLiteral("重新启动")));
    } else {
        QCOMPARE(settingsBytes(), settingsBefore);
    }
    // A second run finds the server filled and says so, changing nothing.
    QTest::mouseClick(child<QPushButton>(dialog, "迁移开始"), Qt::LeftButton);
    QVERIFY2(result->text().contains(QStringLiteral("目标数据库不是空的")),
             qPrintable(result->text()));
    // Still 2, where a repeated copy would have made 4.
    QCOMPARE(serverCustomers(), 2);
}

void TestMigrationWindow::cancelLeavesTheServerEmpty()
{
    if (!m_server)
        QSKIP("MOYUAN_TEST_ODBC is not set: scripts/test starts the server and sets it");
    MigrationDialog* dialog = openDialog(form().操作菜单迁移到共享数据库);
    userInput::type(child<QLineEdit>(dialog, "迁移连接字符串"),
                    TestDatabase::configuration(QStringLiteral("postgresql")).connection);
    auto* cancel = child<QPushButton>(dialog, "迁移取消");
    QVERIFY(!cancel->isEnabled());
    // The click lands while the rows are on their way, when the window next breathes.
    QTimer::singleShot(0, cancel, [cancel] {
        // The timer is set before the start click, which does not return until the run is over;
        // this code therefore runs in the middle of it. A failing QVERIFY here leaves only the
        // lambda, but still fails the test.
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, "迁移开始"), Qt::LeftButton);

    QCOMPARE(child<QLabel>(dialog, "迁移结果")->text(),
             QStringLiteral("迁移已取消，共享数据库保持原样。"));
    // The local file holds two customers, so 0 means that none of the rows sent before the cancel
    // stayed.
    QCOMPARE(serverCustomers(), 0);
    // The buttons are back as before the run, so the user can start again.
    QVERIFY(!cancel->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "迁移开始")->isEnabled());
}

void TestMigrationWindow::emptyConnectionIsAnsweredInTheWindow()
{
    const QByteArray settingsBefore = settingsBytes();
    MigrationDialog* dialog = openDialog(form().操作菜单迁移到共享数据库);
    // The connection field was left empty. No server is needed, so this test never skips.
    QTest::mouseClick(child<QPushButton>(dialog, "迁移开始"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(dialog, "迁移结果")->text(),
             QStringLiteral("请填写共享数据库的连接字符串。"));
    QCOMPARE(child<QProgressBar>(dialog, "迁移进度")->value(), 0);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    QCOMPARE(settingsBytes(), settingsBefore);
    QTest::mouseClick(child<QPushButton>(dialog, "迁移关闭"), Qt::LeftButton);
    // Waits, because the closed dialog may be deleted only when the event loop runs again; a
    // dialog merely hidden would still be found.
    QTRY_VERIFY(!m_fixture->window().findChild<MigrationDialog*>());
}

void TestMigrationWindow::failedConnectionSaysWhatFailedAboveTheDriversText()
{
    MigrationDialog* dialog = openDialog(form().操作菜单迁移到共享数据库);
    // The driver does not exist, so the failure comes from the driver manager before any server is
    // contacted.
    userInput::type(
        child<QLineEdit>(dialog, "迁移连接字符串"),
        QStringLiteral("Driver={NoSuchDriver};Server=127.0.0.1;Uid=kite;Pwd=secret-42"));
    QTest::mouseClick(child<QPushButton>(dialog, "迁移测试连接"), Qt::LeftButton);
    const QStringList lines = child<QLabel>(dialog, "迁移结果")->text().split(u'\n');
    // Checked before the lines are indexed: a failure returns here.
    QVERIFY2(lines.size() == 4, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines[0], QStringLiteral("无法通过 ODBC 连接数据库。请检查连接字符串中的驱动程序、"
                                      "服务器（或数据库文件）、用户名和密码是否正确，"
                                      "以及数据库是否在运行并允许连接。"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("ODBC 驱动程序的说明："));
    // The driver manager's own words, as it gave them.
    QVERIFY2(lines[3].contains(QStringLiteral("NoSuchDriver")), qPrintable(lines[3]));
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestMigrationWindow::eachDirectionIsOfferedWhereItCanRun_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("the local file") << false;
    QTest::newRow("a shared database") << true;
}

void TestMigrationWindow::eachDirectionIsOfferedWhereItCanRun()
{
    QFETCH(bool, shared);
    if (shared) {
        // The server needs not answer: the way back asks for its connection again.
        m_fixture->closeWindow();
        QVERIFY(Configuration::switchEngine(m_fixture->programFolder(), Configuration::odbcEngine(),
                                            QStringLiteral("Driver={NoSuchDriver};")));
        m_fixture->openShown();
        // Opening on a driver that does not exist may put up an error box; it is dropped so that
        // the last check sees only boxes raised by the refused item.
        m_fixture->dialogs.clear();
    }
    QAction* toServer = form().操作菜单迁移到共享数据库;
    QAction* toLocal = form().操作菜单迁回本地数据库;
    // Just one direction is open at a time: with the local file toServer is enabled and toLocal is
    // not, with a shared database the reverse.
    QCOMPARE(toServer->isEnabled(), !shared);
    QCOMPARE(toLocal->isEnabled(), shared);
    QAction* refused = shared ? toServer : toLocal;
    QCOMPARE(refused->toolTip(),
             shared ? QStringLiteral("本程序现在用的不是本地数据库，没有可以迁移的本地资料")
                    : QStringLiteral("本程序现在用的不是共享数据库，不需要迁回"));
    // The toolbar's 导入导出 menu holds the same items.
    QVERIFY(form().导入导出菜单->actions().contains(refused));
    // Triggered from code, which a disabled menu entry would not let a user do, and still nothing
    // may open.
    refused->trigger();
    QVERIFY(!m_fixture->window().findChild<MigrationDialog*>());
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestMigrationWindow::backToLocalTakesAChosenPassword_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestMigrationWindow::backToLocalTakesAChosenPassword()
{
    if (!m_server)
        QSKIP("MOYUAN_TEST_ODBC is not set: scripts/test starts the server and sets it");
    QFETCH(bool, chosen);
    // The window on the shared server, with no password in set.ini and none in the keyring:
    // the new local file must not get the key every copy of the program holds.
    m_fixture->closeWindow();
    const QString connection = TestDatabase::configuration(QStringLiteral("postgresql")).connection;
    QVERIFY(Configuration::switchEngine(m_fixture->programFolder(), Configuration::odbcEngine(),
                                        connection));
    Database& server = m_server->database();
    // This customer is only on the server, while those from init() are only in the fixture's local
    // database, so the result shows which side was read.
    QVERIFY(server.execute(
        server.statements().insertCustomer(WindowFixture::customer(QStringLiteral("丙客户")))));
    m_fixture->openShown();
    const QString file = QDir(m_fixture->programFolder()).filePath(QStringLiteral("okdata.db"));
    const QString key = QStringLiteral("本地-新密码-2027");
    QList<std::function<void(PasswordChangeDialog&)>> steps;
    if (chosen)
        steps << [&](PasswordChangeDialog& dialog) {
            userInput::type(dialog.findChild<QLineEdit*>("新密码编辑框"), key);
            userInput::type(dialog.findChild<QLineEdit*>("确认新密码编辑框"), key);
            dialog.accept();
        };
    // Must exist before the trigger, which blocks on the password dialog. With no step in the list
    // the dialog is still counted by shown(), and closes without a password.
    ModalAnswers<PasswordChangeDialog> answers(steps);

    // openDialog() is not used, because it ends the program when no migration window appears,
    // which is the right outcome for the cancelled row.
    form().操作菜单迁回本地数据库->trigger();

    QCOMPARE(answers.shown(), 1);
    auto* dialog = m_fixture->window().findChild<MigrationDialog*>(QStringLiteral("迁移窗口"));
    QCOMPARE(dialog != nullptr, chosen);
    if (!chosen)
        return;
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    m_fixture->dialogs.expectQuestion(false);
    QTest::mouseClick(child<QPushButton>(dialog, "迁移开始"), Qt::LeftButton);
    auto* result = child<QLabel>(dialog, "迁移结果");
    QVERIFY2(result->text().startsWith(QStringLiteral("迁回完成：1 个客户")),
             qPrintable(result->text()));
    // Opened directly with the chosen password, apart from the program's own settings.
    const EncryptedFile migrated = EncryptedFile::read(file, key);
    QCOMPARE(migrated.hostNames, QStringList({QStringLiteral("丙客户")}));
    // SQLCipher answers a wrong key with SQLITE_NOTADB, so the shipped password does not open the
    // new file.
    QCOMPARE(EncryptedFile::read(file, Configuration::defaultPassword()).code, SQLITE_NOTADB);
}

// Makes the QApplication that widgets need. The .moc is included below because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestMigrationWindow)
#include "tst_migrationwindow.moc"
