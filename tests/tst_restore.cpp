// Restoring a backup in the real window: the list shows each backup's state, 恢复 asks with the
// backup's date, the file is swapped under a closed connection and every view shows the
// backup's customers; an unusable backup is refused and the file keeps every byte. A backup
// that holds a trigger, a view or a table of its own, or more bytes than its pages, is listed
// as damaged with what was found, and closing the window never waits on a check. A backup of
// an earlier password comes back with that password and opens with the current one; a database
// that does not open at start-up is offered its backups.
#include "DatabaseDamage.h"
#include "EncryptedFile.h"
#include "HostileFile.h"
#include "ModalAnswers.h"
#include "OldFormatFile.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "db/safety/DatabaseBackup.h"
#include "db/safety/DatabaseRestore.h"
#include "form/MainForm.h"
#include "os/Configuration.h"
#include "safety/PasswordDialog.h"
#include "safety/RestoreWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

const QDateTime kBackupTime(QDate(2008, 3, 4), QTime(9, 30, 0));
// The password the database had before it was changed.
const QString kOlderKey = QStringLiteral("以前的密码-older1");

// Answers a password dialog with each of the passwords in turn; a null one cancels.
QList<std::function<void(PasswordDialog&)>> typedPasswords(const QStringList& typed)
{
    QList<std::function<void(PasswordDialog&)>> steps;
    for (const QString& password : typed)
        steps << [password](PasswordDialog& dialog) {
            if (password.isNull()) {
                dialog.reject();
                return;
            }
            userInput::type(dialog.findChild<QLineEdit*>("密码编辑框"), password);
            dialog.accept();
        };
    return steps;
}

QStringList columnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

QStringList treeTexts(const QTreeWidget* tree)
{
    QStringList texts;
    const QTreeWidgetItem* top = tree->topLevelItem(0);
    texts << top->text(0);
    for (int i = 0; i < top->childCount(); ++i)
        texts << top->child(i)->text(0);
    return texts;
}

// The names a grid shows in its column 1 (host names, category names), top to bottom; both
// grids keep empty rows below.
QStringList gridNames(const GridControl* grid)
{
    // Row 0 is skipped and the first empty name ends the list, so the spare rows at the bottom
    // never count.
    QStringList names;
    for (int row = 1; row < grid->rowCount() && !grid->cellText(row, 1).isEmpty(); ++row)
        names << grid->cellText(row, 1);
    return names;
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void restoreBringsBackTheBackupInEveryView();
    void unusableBackupChangesNothing_data();
    void unusableBackupChangesNothing();
    void olderPasswordBackupIsRestoredUnderTheCurrentOne_data();
    void olderPasswordBackupIsRestoredUnderTheCurrentOne();
    void unopenedDatabaseOffersItsBackups_data();
    void unopenedDatabaseOffersItsBackups();
    void closingWhileCheckingEndsAtOnce();

private:
    QString databaseFile() const { return QDir(m_fixture->programFolder()).filePath("okdata.db"); }
    QString backupFolder() const { return QDir(m_fixture->programFolder()).filePath("备份"); }
    QString key() const { return Configuration::load(m_fixture->programFolder()).password; }
    // Opens the restore window from the menu and waits until every backup is checked.
    QTableWidget* openRestoreWindow(MainWindow& window);
    void selectRow(QTableWidget* list, int row);
    void clickRestore(RestoreWindow& restore);
    // A backup at kBackupTime of a database of three customers made under kOlderKey, in
    // SQLCipher 3's format when asked.
    void writeOlderPasswordBackup(bool oldFormat);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestRestore::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));
    // addCustomer yields the new key; zero or less means that the row was not stored.
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("张三"))) > 0);
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("李四"))) > 0);
}

void TestRestore::cleanup()
{
    // Gone already when the test closed the program itself.
    if (!m_fixture)
        return;
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

// Returns null when the command is disabled, the window does not appear or the checking takes
// longer than 20 seconds. QVERIFY cannot be used in a function that returns a value, so callers
// verify the pointer.
QTableWidget* TestRestore::openRestoreWindow(MainWindow& window)
{
    QAction* command = window.form().数据安全菜单恢复备份;
    if (!command->isEnabled())
        return nullptr;
    command->trigger();
    RestoreWindow& restore = window.restoreWindow();
    if (!QTest::qWaitForWindowExposed(&restore))
        return nullptr;
    // qWaitFor keeps events running, so the check can finish while the test waits. Reading the
    // list earlier could find states not yet filled in.
    if (!QTest::qWaitFor([&] { return !restore.isChecking(); }, 20000))
        return nullptr;
    return restore.findChild<QTableWidget*>(QStringLiteral("恢复备份窗口列表"));
}

void TestRestore::selectRow(QTableWidget* list, int row)
{
    // A real click on the viewport selects the row as a user would, going through the table's own
    // selection handling.
    const QRect rect = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(list->selectedItems().value(0)->row(), row);
}

void TestRestore::clickRestore(RestoreWindow& restore)
{
    auto* button = restore.findChild<QPushButton*>(QStringLiteral("恢复备份窗口恢复"));
    QVERIFY(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestRestore::restoreBringsBackTheBackupInEveryView()
{
    QVERIFY(DatabaseBackup::write(databaseFile(), key(), backupFolder(), kBackupTime).ok);
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("云服务器"))));
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("王五"), "云服务器"))
            > 0);
    db.close();
    MainWindow& window = m_fixture->openShown();
    const MainForm& form = window.form();
    QCOMPARE(gridNames(form.主窗口高级表格), QStringList({"张三", "李四", "王五"}));

    QTableWidget* list = openRestoreWindow(window);
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 1);
    QStringList row;
    for (int column = 0; column < list->columnCount(); ++column)
        row << list->item(0, column)->text();
    QCOMPARE(row.mid(2), QStringList({"2", "1", "完好"}));
    QCOMPARE(row[0], QString("2008-03-04 09:30:00"));

    m_fixture->dialogs.expectConfirm(true);
    selectRow(list, 0);
    QSignalSpy finished(&window.restoreWindow(), &RestoreWindow::restoreFinished);
    clickRestore(window.restoreWindow());
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Confirm);
    QVERIFY2(boxes[0].text.contains("2008-03-04 09:30:00"), qPrintable(boxes[0].text));
    QCOMPARE(boxes[1].form, FakeDialogs::Form::Information);
    QCOMPARE(boxes[1].title, QString("恢复备份"));
    QVERIFY2(boxes[1].text.contains("其中有 2 位客户"), qPrintable(boxes[1].text));
    QVERIFY(!boxes[1].text.contains(key()));

    // Every view reads the restored file: the grid, the tree, the settings page's category
    // grid and the add page's space types; the log names the backup.
    QCOMPARE(gridNames(form.主窗口高级表格), QStringList({"张三", "李四"}));
    QCOMPARE(treeTexts(form.主窗口树型框), QStringList({"全部-[2]", "虚拟主机-[2]"}));
    QCOMPARE(gridNames(form.分类设置高级表格), QStringList{"虚拟主机"});
    QCOMPARE(comboTexts(form.分类组合框), QStringList{"虚拟主机"});
    const QTreeWidget* log = form.超级列表框1;
    QCOMPARE(log->topLevelItemCount(), 1);
    QCOMPARE(log->topLevelItem(0)->text(1), QString("备份 2008-03-04 09:30"));
    QCOMPARE(log->topLevelItem(0)->text(2), QString("恢复"));

    // The file it replaced was backed up first, at the clock's time, with all three.
    const QList<BackupEntry> backups = DatabaseRestore::list(backupFolder());
    QCOMPARE(backups.size(), 2);
    QCOMPARE(backups[0].time, m_fixture->clock.time);
    QCOMPARE(DatabaseRestore::check(backups[0].file, key()).customers, 3);
    // The list shows it too, and the connection works again: a saved customer stays.
    QCOMPARE(list->rowCount(), 2);
    QVERIFY(window.database().execute(
        window.database().statements().insertCustomer(WindowFixture::customer("赵六"))));
}

void TestRestore::unusableBackupChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("reason"); // shown on the state and in the refusal
    QTest::newRow("damaged") << "damaged"
                             << "损坏"
                             << "完整性检查";
    QTest::newRow("confirmation cancelled") << "cancelled"
                                            << "完好" << QString();
    for (const char* kind : {"trigger", "endless view", "extra table", "padded"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << "损坏"
                            << hostileFile::reasonFor(QString::fromLatin1(kind));
}

void TestRestore::unusableBackupChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QString, reason);
    const QString backup = QDir(backupFolder()).filePath("okdata-20080304-093000.db");
    QVERIFY(DatabaseBackup::write(databaseFile(), key(), backupFolder(), kBackupTime).ok);
    // A page past the first (4 KiB), so that the key still opens the file.
    if (kind == "damaged")
        QVERIFY(
            writeFileBytes(backup, readFileBytes(backup).replace(4608, 512, QByteArray(512, 'x'))));
    else if (kind != "cancelled")
        QVERIFY(hostileFile::make(kind, backup, key()));
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("王五"))) > 0);
    m_fixture->database().close();
    const QByteArray before = readFileBytes(databaseFile());
    MainWindow& window = m_fixture->openShown();

    QTableWidget* list = openRestoreWindow(window);
    QVERIFY(list);
    QCOMPARE(columnTexts(list, 4), QStringList{state});
    QVERIFY2(list->item(0, 4)->toolTip().contains(reason), qPrintable(list->item(0, 4)->toolTip()));
    selectRow(list, 0);
    if (kind == "cancelled")
        m_fixture->dialogs.expectConfirm(false);
    clickRestore(window.restoreWindow());

    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QCOMPARE(boxes.size(), 1);
    if (kind != "cancelled") {
        QCOMPARE(boxes[0].form, FakeDialogs::Form::Error);
        QVERIFY2(boxes[0].text.contains("不能用来恢复"), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains("数据库没有任何改变"), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
    }
    QCOMPARE(readFileBytes(databaseFile()), before);
    QCOMPARE(DatabaseRestore::list(backupFolder()).size(), 1);
    QCOMPARE(gridNames(window.form().主窗口高级表格), QStringList({"张三", "李四", "王五"}));
    QVERIFY(window.database().isOpen());
    QVERIFY(!window.restoreWindow().isRestoring());
}

void TestRestore::writeOlderPasswordBackup(bool oldFormat)
{
    QTemporaryDir other;
    Configuration configuration = Configuration::load(m_fixture->programFolder());
    configuration.password = kOlderKey;
    QVERIFY(databaseDamage::makeFilledDatabase(configuration, other.path(), 3));
    const BackupOutcome backup = DatabaseBackup::write(QDir(other.path()).filePath("okdata.db"),
                                                       kOlderKey, backupFolder(), kBackupTime);
    QVERIFY(backup.ok);
    if (oldFormat)
        QVERIFY(oldFormatFile::rewrite(backup.file, kOlderKey));
}

void TestRestore::olderPasswordBackupIsRestoredUnderTheCurrentOne_data()
{
    QTest::addColumn<QStringList>("typed"); // a null entry cancels
    QTest::addColumn<bool>("oldFormat");
    QTest::addColumn<bool>("restored");

    QTest::newRow("its password") << QStringList{kOlderKey} << false << true;
    QTest::newRow("its password on the second try")
        << QStringList{"not-it-1", kOlderKey} << false << true;
    QTest::newRow("in the old file format") << QStringList{kOlderKey} << true << true;
    QTest::newRow("three wrong") << QStringList{"a", "b", "c"} << false << false;
    QTest::newRow("cancelled") << QStringList{QString()} << false << false;
}

// What a change of the password leaves: backups that the current key does not open. The
// window says how to use one, and the file it puts back opens with the current key alone.
void TestRestore::olderPasswordBackupIsRestoredUnderTheCurrentOne()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, oldFormat);
    QFETCH(bool, restored);
    writeOlderPasswordBackup(oldFormat);
    m_fixture->database().close();
    const QByteArray before = readFileBytes(databaseFile());
    MainWindow& window = m_fixture->openShown();

    QTableWidget* list = openRestoreWindow(window);
    QVERIFY(list);
    RestoreWindow& restore = window.restoreWindow();
    QCOMPARE(columnTexts(list, 4), QStringList{"密码不同"});
    QCOMPARE(restore.findChild<QLabel*>("恢复备份窗口状态")->text(),
             QString("共 1 份备份，其中 0 份完好，1 份密码不同。"));
    const QLabel* hint = restore.findChild<QLabel*>("恢复备份窗口密码说明");
    QVERIFY(hint->isVisible());
    QVERIFY2(hint->text().contains("点“恢复”，再输入做这份备份时的密码")
                 && hint->text().contains("改用现在的密码"),
             qPrintable(hint->text()));

    QStringList titles;
    auto steps = typedPasswords(typed);
    for (auto& step : steps)
        step = [step, &titles](PasswordDialog& dialog) {
            titles << dialog.windowTitle();
            step(dialog);
        };
    ModalAnswers<PasswordDialog> prompts(steps);
    if (restored)
        m_fixture->dialogs.expectConfirm(true);
    QSignalSpy finished(&restore, &RestoreWindow::restoreFinished);
    selectRow(list, 0);
    clickRestore(restore);

    QCOMPARE(prompts.shown(), typed.size());
    QCOMPARE(titles.value(0), QString("输入备份的密码"));
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    if (!restored) {
        QCOMPARE(boxes.size(), typed.size() == 3 ? 1 : 0);
        if (!boxes.isEmpty()) {
            QCOMPARE(boxes[0].form, FakeDialogs::Form::Error);
            QVERIFY2(boxes[0].text.contains("输入的密码打不开这份备份")
                         && boxes[0].text.contains("数据库没有任何改变"),
                     qPrintable(boxes[0].text));
        }
        QCOMPARE(readFileBytes(databaseFile()), before);
        QCOMPARE(gridNames(window.form().主窗口高级表格), QStringList({"张三", "李四"}));
        QVERIFY(window.database().isOpen());
        return;
    }
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].form, FakeDialogs::Form::Information);
    QVERIFY2(boxes[1].text.contains("其中有 3 位客户")
                 && boxes[1].text.contains("已改用现在的密码"),
             qPrintable(boxes[1].text));
    QVERIFY(!boxes[1].text.contains(kOlderKey));
    QCOMPARE(gridNames(window.form().主窗口高级表格), QStringList({"host0", "host1", "host2"}));
    // The current key opens the restored file whole, in the current format; the older one no
    // longer does. The next start finds it as this one did.
    QCOMPARE(window.database().key(), key());
    const EncryptedFile file = EncryptedFile::read(databaseFile(), key());
    QCOMPARE(file.integrity, QString("ok"));
    QCOMPARE(file.customers, 3);
    QCOMPARE(EncryptedFile::read(databaseFile(), kOlderKey).code, SQLITE_NOTADB);
    QCOMPARE(oldFormatFile::read(databaseFile(), key(), /*compatible=*/false), SQLITE_OK);
    // The file it replaced is the newest backup, under the current key.
    QCOMPARE(
        DatabaseRestore::check(DatabaseRestore::list(backupFolder()).first().file, key()).customers,
        2);
}

void TestRestore::unopenedDatabaseOffersItsBackups_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("restore");

    // Cut short: the file opens with the key and is found damaged.
    QTest::newRow("truncated, restored") << "truncated" << true;
    // A ruined first page reads like another key: the password is asked for first.
    QTest::newRow("first page ruined, restored") << "first page" << true;
    // Nobody knows the file's password any more, and the only backup is of one that is known.
    QTest::newRow("password lost, an older backup restored") << "password lost" << true;
    QTest::newRow("truncated, not restored") << "truncated" << false;
}

void TestRestore::unopenedDatabaseOffersItsBackups()
{
    QFETCH(QString, damage);
    QFETCH(bool, restore);
    // Enough customers for a file of many pages, for half of them to be missing.
    Configuration configuration = Configuration::load(m_fixture->programFolder());
    QVERIFY(databaseDamage::makeFilledDatabase(configuration, m_fixture->programFolder(), 300));
    m_fixture->database().close();
    if (damage == "password lost") {
        writeOlderPasswordBackup(false);
        QVERIFY(QFile::remove(databaseFile()));
        configuration.password = QStringLiteral("forgotten-9");
        QVERIFY(databaseDamage::makeFilledDatabase(configuration, m_fixture->programFolder(), 5));
    } else {
        QVERIFY(DatabaseBackup::write(databaseFile(), key(), backupFolder(), kBackupTime).ok);
        QVERIFY(damage == "truncated" ? databaseDamage::truncateToHalf(databaseFile())
                                      : databaseDamage::overwritePage(databaseFile(), 1));
    }
    const QByteArray before = readFileBytes(databaseFile());
    const bool asked = damage != "truncated";
    // The start-up prompt is cancelled; a backup of an earlier password gets that password.
    QStringList typed;
    if (asked)
        typed << QString();
    if (damage == "password lost")
        typed << kOlderKey;
    ModalAnswers<PasswordDialog> prompts(typedPasswords(typed));
    QStringList states;
    ModalAnswers<RestoreWindow> restoreWindow({[&](RestoreWindow& window) {
        QVERIFY(QTest::qWaitFor([&] { return !window.isChecking(); }, 20000));
        auto* list = window.findChild<QTableWidget*>(QStringLiteral("恢复备份窗口列表"));
        states = columnTexts(list, 4);
        selectRow(list, 0);
        m_fixture->dialogs.expectConfirm(true);
        clickRestore(window);
        QVERIFY(QTest::qWaitFor([&] { return !window.isVisible(); }, 20000));
    }});
    m_fixture->dialogs.expectChoice(restore ? 0 : 1);

    MainWindow& window = m_fixture->open();

    QCOMPARE(prompts.shown(), typed.size());
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].form, FakeDialogs::Form::Choice);
    QCOMPARE(boxes[0].title, QString("数据库无法打开"));
    QCOMPARE(boxes[0].choices, QStringList({"从备份恢复", "不恢复"}));
    QVERIFY2(boxes[0].text.contains(databaseFile()) && boxes[0].text.contains("有 1 份备份"),
             qPrintable(boxes[0].text));
    QCOMPARE(restoreWindow.shown(), restore ? 1 : 0);
    if (!restore) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!window.database().isOpen());
        QCOMPARE(gridNames(window.form().主窗口高级表格), QStringList());
        m_fixture->closeWindow();
        QCOMPARE(readFileBytes(databaseFile()), before);
        return;
    }

    // Checked with the key the program keeps, or else by the password it was made with.
    QCOMPARE(states, QStringList{damage == "password lost" ? "密码不同" : "完好"});
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[2].form, FakeDialogs::Form::Information);
    QCOMPARE(boxes[2].title, QString("恢复备份"));
    // Start-up went on with the restored file: every view shows it, the database is open.
    const qint64 customers = damage == "password lost" ? 3 : 302;
    QVERIFY(window.database().isOpen());
    QCOMPARE(gridNames(window.form().主窗口高级表格).size(), customers);
    QCOMPARE(window.form().超级列表框1->topLevelItemCount(), 1);
    // No key the program keeps opens a backup of a lost password: it keeps the one typed for
    // it, and the user is told to give that one from now on.
    const QString fileKey = damage == "password lost" ? kOlderKey : key();
    QCOMPARE(window.database().key(), fileKey);
    QCOMPARE(EncryptedFile::read(databaseFile(), fileKey).customers, customers);
    QCOMPARE(boxes[2].text.contains("以后启动墨鸢时，请输入这个密码"), damage == "password lost");
    // The file that did not open is kept, byte for byte.
    const QStringList kept = QDir(backupFolder()).entryList({"*替换前.db"});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFileBytes(QDir(backupFolder()).filePath(kept.first())), before);
}

// The program is quit while the newest backup, whose khxx is a view that never ends, is being
// checked: the window, and with it the program, goes at once.
void TestRestore::closingWhileCheckingEndsAtOnce()
{
    for (int minute = 0; minute < 3; ++minute)
        QVERIFY(DatabaseBackup::write(databaseFile(), key(), backupFolder(),
                                      kBackupTime.addSecs(60 * minute))
                    .ok);
    const QList<BackupEntry> backups = DatabaseRestore::list(backupFolder());
    QVERIFY(hostileFile::make("endless view", backups.first().file, key()));
    m_fixture->database().close();
    MainWindow& window = m_fixture->openShown();
    window.form().数据安全菜单恢复备份->trigger();
    QVERIFY(window.restoreWindow().isChecking());

    QElapsedTimer closing;
    closing.start();
    m_fixture.reset();
    // Generous: a check stops within milliseconds; before, this never ended.
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
