/*
 * Drives the backup commands of a real main window and checks the files, message boxes and enabled
 * states that follow. Each test gets its own fixture from init() and puts settings and customers
 * in place before open() creates the window. A copy's end is seen only through the scheduler's
 * backupFinished signal, so waitForBackup() stands between the start of a copy and the checks on
 * its result. cleanup() then fails a test that left a dialog unanswered.
 */
#include "WindowFixture.h"

#include "form/MainForm.h"
#include "safety/BackupScheduler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

// The backup commands in the real window: the copy runs in the background and its outcome
// comes back as one box.
class TestBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void backUpNowWritesAVerifiedCopy();
    void failedBackupNamesFolderAndReasonOnce();
    void dueBackupRunsSilentlyAfterStartUp();
    void sharedDatabaseDisablesTheCommand();

private:
    void writeSettings(const QByteArray& lines);
    QStringList backupsIn(const QString& folder) const;
    // Waits for the copy in progress to end: its outcome comes back through the event loop.
    void waitForBackup(MainWindow& window);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestBackups::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestBackups::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestBackups::writeSettings(const QByteArray& lines)
{
    // The file object closes and flushes when it leaves scope, so the whole text is on disk before
    // the caller opens the window.
    QFile file(QDir(m_fixture->programFolder()).filePath(QStringLiteral("set.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // With its mark, the file is read as UTF-8 like the lines below.
    file.write("\xEF\xBB\xBF" + lines);
}

QStringList TestBackups::backupsIn(const QString& folder) const
{
    // A folder that does not exist gives an empty list, not an error, so this can be asked before
    // the first copy. Files with other names are not counted.
    return QDir(folder).entryList({QStringLiteral("okdata-*.db")}, QDir::Files);
}

void TestBackups::waitForBackup(MainWindow& window)
{
    // The spy sees only signals sent from here on, so callers must come straight here after
    // starting a copy, without running the event loop in between.
    QSignalSpy finished(&window.backups(), &BackupScheduler::backupFinished);
    QVERIFY(finished.wait(20000));
}

void TestBackups::backUpNowWritesAVerifiedCopy()
{
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("example.cn")));
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("例子.中国")));
    MainWindow& window = m_fixture->open();
    const QString folder = QDir(m_fixture->programFolder()).filePath(QStringLiteral("备份"));

    window.form().数据安全菜单立即备份->trigger();
    waitForBackup(window);

    QCOMPARE(backupsIn(folder).size(), 1);
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Information);
    QCOMPARE(boxes[0].title, QString("立即备份"));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("其中有 2 位客户")), qPrintable(boxes[0].text));
    QVERIFY(!boxes[0].text.contains(QStringLiteral("inkkites")));
}

void TestBackups::failedBackupNamesFolderAndReasonOnce()
{
    // A folder below a plain file can never be made, whoever runs the tests.
    const QString blocker = QDir(m_fixture->programFolder()).filePath(QStringLiteral("占位文件"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + QStringLiteral("/备份");
    writeSettings("[备份]\r\n目录=" + folder.toUtf8() + "\r\n");
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("example.cn")));
    MainWindow& window = m_fixture->open();

    window.form().数据安全菜单立即备份->trigger();
    waitForBackup(window);

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Error);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(folder)), qPrintable(boxes[0].text));
    QVERIFY2(boxes[0].text.contains(QStringLiteral("原因：")), qPrintable(boxes[0].text));
    Database& db = m_fixture->database();
    // The database must still answer after the failed copy. A count that fails becomes -1, which
    // cannot pass for the one customer added above.
    QCOMPARE(db.count(db.statements().countCustomers()).value_or(-1), 1);
}

void TestBackups::dueBackupRunsSilentlyAfterStartUp()
{
    m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("example.cn")));
    m_fixture->automaticBackups = true;
    MainWindow& window = m_fixture->open();
    const QString folder = QDir(m_fixture->programFolder()).filePath(QStringLiteral("备份"));
    // Nothing is written while the window opens; the copy appears only once waitForBackup() runs
    // the event loop, and no command is triggered for it.
    QVERIFY(backupsIn(folder).isEmpty());

    waitForBackup(window);

    QCOMPARE(backupsIn(folder).size(), 1);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestBackups::sharedDatabaseDisablesTheCommand()
{
    writeSettings("[数据库]\r\n引擎=odbc\r\n连接=Driver={没有这个驱动};\r\n");
    MainWindow& window = m_fixture->open();
    m_fixture->dialogs.clear(); // the database that did not open was reported at start-up

    QAction* command = window.form().数据安全菜单立即备份;
    QVERIFY(!command->isEnabled());
    QCOMPARE(command->toolTip(), QString("共享数据库由服务器的管理员备份"));
    QAction* restore = window.form().数据安全菜单恢复备份;
    QVERIFY(!restore->isEnabled());
    QCOMPARE(restore->toolTip(), command->toolTip());
    // Triggering a disabled QAction does nothing, so neither a box nor a running copy may follow.
    command->trigger();
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
    QVERIFY(!window.backups().isRunning());
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
