// The database password in the real window: the key is looked for in the keyring, then in
// set.ini, then the shipped one, and asked for when none opens the file; 修改数据库密码 checks
// what was typed, encrypts the file again and puts the new key only where the user chose.
#include "EncryptedFile.h"
#include "FileBytes.h"
#include "ModalAnswers.h"
#include "OldFormatFile.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "form/MainForm.h"
#include "os/Configuration.h"
#include "os/IniFile.h"
#include "safety/PasswordChangeDialog.h"
#include "safety/PasswordDialog.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Nine characters, so it also passes the minimum length of 8 when it is typed as a new password;
// the row that repeats the old password relies on that to be refused for being the same and not
// for being short.
const QString kOwnKey = QStringLiteral("own-key-9");
// Characters outside ASCII on purpose: the key has to survive typing, encryption, the keyring and
// a later prompt unchanged.
const QString kNewKey = QStringLiteral("新密码-abcdefg");

// The text must match exactly, with the "&" of the shortcut. When no button matches, nothing is
// clicked and the failure shows up in the caller's next check.
void clickButton(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            QTest::mouseClick(button, Qt::LeftButton);
}

// Builds a step for ModalAnswers. Both arguments are captured by value because the step runs
// later, once the dialog is up.
std::function<void(PasswordDialog&)> typePassword(const QString& password, bool remember = false)
{
    return [password, remember](PasswordDialog& dialog) {
        userInput::type(dialog.findChild<QLineEdit*>("密码编辑框"), password);
        // The box has to be ticked before the click below, which hands in the dialog as it stands
        // at that moment.
        if (remember)
            dialog.findChild<QCheckBox*>("记住密码选择框")->setChecked(true);
        clickButton(dialog, QStringLiteral("确定(&O)"));
    };
}

} // namespace

class TestPassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init() and cleanup() around each data row as well as each test, so no row sees
    // the files, keys or boxes of another.
    void init();
    void cleanup();

    void keyIsLookedForInOrder_data();
    void keyIsLookedForInOrder();
    void passwordAskedWhenNoKeyOpens_data();
    void passwordAskedWhenNoKeyOpens();
    void promptSaysWhyItAsks_data();
    void promptSaysWhyItAsks();
    void rememberNeedsAKeyring();

    void changeRefusesBadEntries_data();
    void changeRefusesBadEntries();
    void changedPasswordOpensTheFileAndNothingElse_data();
    void changedPasswordOpensTheFileAndNothingElse();
    void failedBackupUnderTheNewKeyLeavesTheChange();
    void sharedDatabaseDisablesTheChange();

    void firstStartAsksForAPassword_data();
    void firstStartAsksForAPassword();
    void cancelledFirstPasswordMakesNothing();
    void presetPasswordIsUsedWithoutAsking();

private:
    QString databaseFile() const { return QDir(m_fixture->programFolder()).filePath("okdata.db"); }
    QString setIni() const { return Configuration::settingsFile(m_fixture->programFolder()); }
    // A database of two customers encrypted with `key`, and set.ini saying `setIniKey` (no line
    // when empty) between two other lines.
    void prepare(const QString& key, const QString& setIniKey);
    // The customers of the grid, found by name; the grid pads itself with empty rows.
    int gridRows();
    void openChangeDialog();
    // Changes the shipped key to kNewKey through the window's dialog, not remembered, and
    // waits for the box that ends the change.
    void changeToNewKey();

    std::unique_ptr<WindowFixture> m_fixture;
};

int TestPassword::gridRows()
{
    const GridControl* grid = m_fixture->window().form().主窗口高级表格;
    int customers = 0;
    // Row 0 holds the headings and is skipped.
    for (int row = 1; row < grid->rowCount(); ++row) {
        const QStringList cells = userInput::gridRowTexts(grid, row);
        // The || binds tighter than the ?:, so a row adds 1 when either name fills one of its
        // cells and 0 otherwise, as a padding row does.
        customers += cells.contains("张三") || cells.contains("李四") ? 1 : 0;
    }
    return customers;
}

void TestPassword::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestPassword::cleanup()
{
    // The boxes belong to the fixture, so they are judged before it is reset. A failure returns
    // here, and the next init() then replaces the old fixture.
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

// The order matters: set.ini first holds `key`, so that the file is encrypted with it when the
// customers are added. Once the database is closed, the line is changed to what the test wants the
// window to find.
void TestPassword::prepare(const QString& key, const QString& setIniKey)
{
    // The byte order mark is put in front after the conversion to UTF-8, as raw bytes. Together
    // with the CRLF line ends and the 关于 section it gives later byte comparisons something to lose
    // if set.ini is rewritten carelessly.
    QVERIFY(writeFileBytes(setIni(), QStringLiteral("[数据库]\r\n引擎=sqlcipher\r\n密码=%1\r\n"
                                                    "[关于]\r\n作者=某人\r\n")
                                         .arg(key)
                                         .toUtf8()
                                         .prepend("\xEF\xBB\xBF")));
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer("张三")) > 0);
    QVERIFY(m_fixture->addCustomer(WindowFixture::customer("李四")) > 0);
    // Closed before the key changes, so that the window has to open the file again with a key it
    // finds itself.
    m_fixture->database().close();
    if (setIniKey.isEmpty())
        QVERIFY(Configuration::removePassword(m_fixture->programFolder()));
    else
        QVERIFY(IniFile::write(setIni(), "数据库", "密码", setIniKey));
}

void TestPassword::keyIsLookedForInOrder_data()
{
    QTest::addColumn<QString>("remembered"); // empty: nothing in the keyring
    QTest::addColumn<QString>("setIniKey");  // empty: no line
    QTest::addColumn<bool>("noticeShown");

    // One of the two keys opens the file in each of the first three rows, and the other is wrong
    // or absent. With "stale" in the keyring, for example, the window can come up without a prompt
    // if it goes on to set.ini after the failure.
    QTest::newRow("keyring first") << kOwnKey << "wrong" << false;
    QTest::newRow("stale keyring, then set.ini") << "stale" << kOwnKey << false;
    QTest::newRow("set.ini") << "" << kOwnKey << false;
    QTest::newRow("shipped key") << ""
                                 << "" << true;
}

void TestPassword::keyIsLookedForInOrder()
{
    QFETCH(QString, remembered);
    QFETCH(QString, setIniKey);
    // currentDataTag() returns a char pointer; comparing it with a QByteArray compares the
    // characters and not the addresses.
    const bool shipped = QTest::currentDataTag() == QByteArray("shipped key");
    prepare(shipped ? Configuration::defaultPassword() : kOwnKey, setIniKey);
    if (!remembered.isEmpty())
        m_fixture->keyStore.keys.insert(databaseFile(), remembered);
    // No steps, because no prompt is expected. The object still has to exist before open(), so
    // that a prompt which does come up is counted.
    ModalAnswers<PasswordDialog> prompts({});

    MainWindow& window = m_fixture->open();

    QCOMPARE(prompts.shown(), 0);
    QCOMPARE(gridRows(), 2);
    // QTEST takes the expected value straight from the "noticeShown" column, which is why that
    // column is not fetched above.
    QTEST(!window.form().默认密码提示标签->isHidden(), "noticeShown");
}

void TestPassword::passwordAskedWhenNoKeyOpens_data()
{
    QTest::addColumn<QStringList>("typed"); // a null entry cancels
    QTest::addColumn<bool>("opens");
    // A file of SQLCipher 3's format, as the program's earlier versions wrote it.
    QTest::addColumn<bool>("oldFormat");

    QTest::newRow("right at once") << QStringList{kOwnKey} << true << false;
    // This row and the next stand on both sides of the limit: the third try may still succeed,
    // while a third wrong one ends the asking.
    QTest::newRow("right on the third try") << QStringList{"a", "b", kOwnKey} << true << false;
    QTest::newRow("three wrong") << QStringList{"a", "b", "c"} << false << false;
    QTest::newRow("cancelled") << QStringList{QString()} << false << false;
    QTest::newRow("old file, right on the second try") << QStringList{"a", kOwnKey} << true << true;
    QTest::newRow("old file, three wrong") << QStringList{"a", "b", "c"} << false << true;
}

void TestPassword::passwordAskedWhenNoKeyOpens()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, opens);
    QFETCH(bool, oldFormat);
    // With nothing in the keyring and no line in set.ini, the shipped key is the one left to try,
    // and it does not open a file encrypted with kOwnKey.
    prepare(kOwnKey, "");
    if (oldFormat)
        QVERIFY(oldFormatFile::rewrite(databaseFile(), kOwnKey));
    // Taken after the rewrite to the old format, so that the comparison at the end covers old and
    // new files alike.
    const QByteArray before = readFileBytes(databaseFile());
    // Counts the upgrade notices among the boxes shown so far. A box counts when its title fits
    // and its text names the copy kept of the old file; the bool adds 1 or 0.
    const auto upgradeBoxes = [this] {
        int shown = 0;
        for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes())
            shown += box.title == QStringLiteral("数据库升级")
                     && box.text.contains(QStringLiteral("okdata-sqlcipher3-"));
        return shown;
    };
    QList<std::function<void(PasswordDialog&)>> steps;
    // isNull() and not isEmpty() tells a cancel from a typed password. Every typed password asks
    // to be remembered, the wrong ones too, so the keyring checks below also show that a wrong one
    // is not stored.
    for (const QString& password : typed)
        steps << (password.isNull() ? [](PasswordDialog& dialog) { dialog.reject(); }
                                    : typePassword(password, /*remember=*/true));
    // Has to be in place before open(), which does not return until the prompts have been
    // answered.
    ModalAnswers<PasswordDialog> prompts(steps);

    m_fixture->open();

    // One prompt for each entry: {"a", "b", kOwnKey} gives 3, and a cancel gives 1 because it is
    // not followed by another prompt.
    QCOMPARE(prompts.shown(), typed.size());
    QCOMPARE(gridRows(), opens ? 2 : 0);
    if (opens) {
        // The password that worked is remembered, as asked; the next start does not ask.
        QCOMPARE(m_fixture->keyStore.read(databaseFile()), kOwnKey);
        // An old file was upgraded on the way, and the user told once.
        QCOMPARE(upgradeBoxes(), oldFormat ? 1 : 0);
        // Read without the compatibility setting, so SQLITE_OK means the file is now in the
        // current format, whichever it started in.
        QCOMPARE(oldFormatFile::read(databaseFile(), kOwnKey, /*compatible=*/false), SQLITE_OK);
        m_fixture->closeWindow();
        m_fixture->open();
        // Both counts run on from the first start. Unchanged totals mean that the second start
        // neither asked nor upgraded again.
        QCOMPARE(prompts.shown(), typed.size());
        QCOMPARE(gridRows(), 2);
        QCOMPARE(upgradeBoxes(), oldFormat ? 1 : 0);
    } else {
        QVERIFY(m_fixture->dialogs.boxes().last().text.contains("数据库密码错误"));
        // Byte for byte the same: failed tries must not touch the file, not even one in the old
        // format that an upgrade would rewrite.
        QCOMPARE(readFileBytes(databaseFile()), before);
        // The pattern would also match an upgrade copy or a journal, so finding okdata.db alone
        // shows that nothing was left beside it.
        QCOMPARE(QDir(m_fixture->programFolder()).entryList({"okdata*"}), QStringList{"okdata.db"});
        QVERIFY(m_fixture->keyStore.keys.isEmpty());
    }
}

void TestPassword::promptSaysWhyItAsks_data()
{
    QTest::addColumn<QString>("remembered"); // empty: nothing in the keyring
    QTest::addColumn<QString>("setIniKey");  // empty: no line
    QTest::addColumn<QString>("prompt");

    // The usual start of a computer without a keyring, or of a user who chose not to be
    // remembered: a login, not a fault.
    QTest::newRow("nothing kept") << ""
                                  << ""
                                  << "请输入数据库密码。";
    QTest::newRow("the keyring's key no longer opens")
        << "stale"
        << ""
        << "现有的密码打不开数据库，请输入数据库密码。";
    QTest::newRow("set.ini's key no longer opens") << ""
                                                   << "stale"
                                                   << "现有的密码打不开数据库，请输入数据库密码。";
}

void TestPassword::promptSaysWhyItAsks()
{
    QFETCH(QString, remembered);
    QFETCH(QString, setIniKey);
    QFETCH(QString, prompt);
    prepare(kOwnKey, setIniKey);
    if (!remembered.isEmpty())
        m_fixture->keyStore.keys.insert(databaseFile(), remembered);
    m_fixture->keyStore.available = !remembered.isEmpty();
    // The prompt of each try, after the labels that stand above it.
    QStringList shown;
    const auto readAndType = [&](const QString& password) {
        return [&shown, password](PasswordDialog& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->objectName().isEmpty())
                    shown << label->text();
            shown << dialog.findChild<QLabel*>("密码提示标签")->text();
            typePassword(password)(dialog);
        };
    };
    ModalAnswers<PasswordDialog> prompts({readAndType("wrong"), readAndType(kOwnKey)});

    m_fixture->open();

    QCOMPARE(prompts.shown(), 2);
    QCOMPARE(gridRows(), 2);
    const QString fileLine = "数据库文件：" + QDir::toNativeSeparators(databaseFile());
    QCOMPARE(shown, QStringList({fileLine, prompt, fileLine, "密码不正确，请重新输入。"}));
}

void TestPassword::rememberNeedsAKeyring()
{
    prepare(kOwnKey, "");
    m_fixture->keyStore.available = false;
    ModalAnswers<PasswordDialog> prompts({[](PasswordDialog& dialog) {
        const QCheckBox* remember = dialog.findChild<QCheckBox*>("记住密码选择框");
        QVERIFY(!remember->isEnabled());
        QVERIFY(remember->toolTip().contains("没有可用的密钥环"));
        // Makes the step and runs it at once on this dialog. `remember` stays false, as the box is
        // disabled here.
        typePassword(kOwnKey)(dialog);
    }});

    m_fixture->open();

    QCOMPARE(prompts.shown(), 1);
    QCOMPARE(gridRows(), 2);
}

// The trigger is queued with a zero timer because the modal dialog would otherwise hold up the
// caller. The tests go on at once and let the event loop run in their QTRY_ waits, and the dialog
// opens and is answered there.
void TestPassword::openChangeDialog()
{
    const MainForm& form = m_fixture->window().form();
    QTimer::singleShot(0, form.数据安全菜单修改密码, &QAction::trigger);
}

void TestPassword::changeRefusesBadEntries_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");

    // Each row breaks one rule and keeps those checked before it. The short password has 7
    // characters, one below the limit, and is typed the same twice; the differing pair is long
    // enough.
    QTest::newRow("wrong old password") << "own-key-0" << kNewKey << kNewKey << "原密码不正确。"
                                        << "原密码编辑框";
    QTest::newRow("new one too short") << kOwnKey << "1234567"
                                       << "1234567"
                                       << "新密码至少要有 8 个字符。"
                                       << "新密码编辑框";
    QTest::newRow("new one twice different") << kOwnKey << kNewKey << kNewKey + "x"
                                             << "两次输入的新密码不一致。"
                                             << "确认新密码编辑框";
    QTest::newRow("new one is the old one")
        << kOwnKey << kOwnKey << kOwnKey << "新密码与原密码相同，请换一个。"
        << "新密码编辑框";
    QTest::newRow("new one is the key every copy holds")
        << kOwnKey << Configuration::defaultPassword() << Configuration::defaultPassword()
        << "这是每一份墨鸢都带有的出厂密码，请换一个。"
        << "新密码编辑框";
}

void TestPassword::changeRefusesBadEntries()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    // The file and set.ini agree on the key, so the window opens without a prompt and the dialog
    // under test is the first to appear.
    prepare(kOwnKey, kOwnKey);
    m_fixture->openShown();
    const QByteArray before = readFileBytes(databaseFile());
    // Filled inside the dialog with three texts and compared outside. The step captures by
    // reference, which holds because the test waits for all three before it goes on.
    QStringList kept;
    ModalAnswers<PasswordChangeDialog> dialogs({[&](PasswordChangeDialog& dialog) {
        userInput::type(dialog.findChild<QLineEdit*>("原密码编辑框"), old);
        userInput::type(dialog.findChild<QLineEdit*>("新密码编辑框"), fresh);
        userInput::type(dialog.findChild<QLineEdit*>("确认新密码编辑框"), again);
        clickButton(dialog, QStringLiteral("确定(&O)"));
        // Still open, with everything typed, at the field to correct.
        QVERIFY(dialog.isVisible());
        // Copied before reject(), since the fields cannot be relied on once the dialog has closed.
        kept << dialog.findChild<QLineEdit*>("原密码编辑框")->text()
             << dialog.findChild<QLineEdit*>("确认新密码编辑框")->text()
             << dialog.focusWidget()->objectName();
        dialog.reject();
    }});

    openChangeDialog();
    // The third text is added last, so a size of 3 means the step ran through. If a check inside
    // it fails, the list stays empty and this wait times out.
    QTRY_COMPARE(kept.size(), 3);

    QCOMPARE(m_fixture->dialogs.boxes().last().text, message);
    QCOMPARE(kept, QStringList({old, again, focused}));
    QCOMPARE(readFileBytes(databaseFile()), before);
}

void TestPassword::changedPasswordOpensTheFileAndNothingElse_data()
{
    QTest::addColumn<bool>("remember");

    QTest::newRow("remembered in the keyring") << true;
    QTest::newRow("asked at every start") << false;
}

void TestPassword::changedPasswordOpensTheFileAndNothingElse()
{
    QFETCH(bool, remember);
    prepare(Configuration::defaultPassword(), Configuration::defaultPassword());
    m_fixture->keyStore.keys.insert(databaseFile(), Configuration::defaultPassword());
    MainWindow& window = m_fixture->openShown();
    QVERIFY(!window.form().默认密码提示标签->isHidden());
    const QByteArray setIniBefore = readFileBytes(setIni());
    bool answered = false;
    ModalAnswers<PasswordChangeDialog> dialogs({[&](PasswordChangeDialog& dialog) {
        userInput::type(dialog.findChild<QLineEdit*>("原密码编辑框"),
                        Configuration::defaultPassword());
        userInput::type(dialog.findChild<QLineEdit*>("新密码编辑框"), kNewKey);
        userInput::type(dialog.findChild<QLineEdit*>("确认新密码编辑框"), kNewKey);
        dialog.findChild<QCheckBox*>("记住密码选择框")->setChecked(remember);
        clickButton(dialog, QStringLiteral("确定(&O)"));
        answered = true;
    }});

    openChangeDialog();
    QTRY_VERIFY(answered);
    QTRY_COMPARE(m_fixture->dialogs.boxes().size(), 1);

    // The file: the new key opens it whole, the old one no longer; a copy under the old key.
    const EncryptedFile changed = EncryptedFile::read(databaseFile(), kNewKey);
    QCOMPARE(changed.integrity, QString("ok"));
    QCOMPARE(changed.hostNames, QStringList({"张三", "李四"}));
    QCOMPARE(EncryptedFile::read(databaseFile(), Configuration::defaultPassword()).code,
             SQLITE_NOTADB);
    // Two copies: the file as it was under the old key, then the changed file under the new
    // one, so that a backup opens with the password now in use.
    const QDir backupFolder(QDir(m_fixture->programFolder()).filePath("备份"));
    const QStringList backups = backupFolder.entryList({"okdata-*.db"});
    QCOMPARE(backups, QStringList({"okdata-20080305-140709-2.db", "okdata-20080305-140709.db"}));
    const EncryptedFile before =
        EncryptedFile::read(backupFolder.filePath(backups[1]), Configuration::defaultPassword());
    QCOMPARE(before.hostNames, QStringList({"张三", "李四"}));
    const EncryptedFile after = EncryptedFile::read(backupFolder.filePath(backups[0]), kNewKey);
    QCOMPARE(after.integrity, QString("ok"));
    QCOMPARE(after.hostNames, QStringList({"张三", "李四"}));
    const FakeDialogs::Box done = m_fixture->dialogs.boxes().last();
    QCOMPARE(done.form, FakeDialogs::Form::Information);
    QVERIFY2(done.text.startsWith("数据库密码已经修改。") && done.text.contains(backups[1])
                 && done.text.contains(backups[0] + "（用新密码加密）"),
             qPrintable(done.text));
    // How the older backups are still of use.
    QVERIFY2(done.text.contains("输入原密码"), qPrintable(done.text));
    QVERIFY(!done.text.contains(kNewKey));

    // The key: only where the user chose; set.ini lost its password line and nothing else.
    QCOMPARE(m_fixture->keyStore.read(databaseFile()),
             remember ? std::optional<QString>(kNewKey) : std::nullopt);
    QByteArray expectedSetIni = setIniBefore;
    expectedSetIni.replace("密码=" + Configuration::defaultPassword().toUtf8() + "\r\n", "");
    QCOMPARE(readFileBytes(setIni()), expectedSetIni);
    QVERIFY(window.form().默认密码提示标签->isHidden());

    // The window goes on working with the new key.
    QVERIFY(m_fixture->database().open(
        [] {
            Configuration configuration;
            configuration.engine = "sqlcipher";
            configuration.password = kNewKey;
            return configuration;
        }(),
        m_fixture->programFolder()));
    m_fixture->database().close();
    window.customerGrid().loadCustomerGrid();
    QCOMPARE(gridRows(), 2);

    // The next start opens without a word when remembered, and asks otherwise.
    m_fixture->closeWindow();
    ModalAnswers<PasswordDialog> prompts({typePassword(kNewKey)});
    m_fixture->open();
    QCOMPARE(prompts.shown(), remember ? 0 : 1);
    QCOMPARE(gridRows(), 2);
}

void TestPassword::changeToNewKey()
{
    bool answered = false;
    ModalAnswers<PasswordChangeDialog> dialogs({[&](PasswordChangeDialog& dialog) {
        userInput::type(dialog.findChild<QLineEdit*>("原密码编辑框"),
                        Configuration::defaultPassword());
        userInput::type(dialog.findChild<QLineEdit*>("新密码编辑框"), kNewKey);
        userInput::type(dialog.findChild<QLineEdit*>("确认新密码编辑框"), kNewKey);
        clickButton(dialog, QStringLiteral("确定(&O)"));
        answered = true;
    }});
    openChangeDialog();
    QTRY_VERIFY(answered);
    QTRY_COMPARE(m_fixture->dialogs.boxes().size(), 1);
}

// The copy under the new key cannot be made, here because every name it could take within the
// clock's second is taken: the change stands, and the user learns that no backup opens with
// the new password yet.
void TestPassword::failedBackupUnderTheNewKeyLeavesTheChange()
{
    prepare(Configuration::defaultPassword(), Configuration::defaultPassword());
    const QDir backupFolder(QDir(m_fixture->programFolder()).filePath("备份"));
    QVERIFY(backupFolder.mkpath("."));
    for (int sequence = 2; sequence <= 1000; ++sequence)
        QVERIFY(writeFileBytes(
            backupFolder.filePath(QStringLiteral("okdata-20080305-140709-%1.db").arg(sequence)),
            QByteArray()));
    MainWindow& window = m_fixture->openShown();

    changeToNewKey();

    const FakeDialogs::Box done = m_fixture->dialogs.boxes().last();
    QCOMPARE(done.form, FakeDialogs::Form::Information);
    QVERIFY2(done.text.startsWith("数据库密码已经修改。"), qPrintable(done.text));
    QVERIFY2(done.text.contains("用新密码加密的备份没有完成：备份文件无法改名"),
             qPrintable(done.text));
    QVERIFY2(done.text.contains("立即备份"), qPrintable(done.text));
    QVERIFY(EncryptedFile::read(databaseFile(), kNewKey).opens());
    QVERIFY(!IniFile::contains(setIni(), "数据库", "密码"));
    QCOMPARE(window.database().key(), kNewKey);
    // The copy under the old key is there, and nothing half made is left.
    QVERIFY(EncryptedFile::read(backupFolder.filePath("okdata-20080305-140709.db"),
                                Configuration::defaultPassword())
                .opens());
    QCOMPARE(backupFolder.entryList(QDir::Files | QDir::Hidden).size(), 1000);
}

// The password belongs to the encrypted file. With a database on a server there is no such file,
// so the menu item is disabled and its tooltip sends the user to the administrator.
void TestPassword::sharedDatabaseDisablesTheChange()
{
    // No ODBC source is configured here: the window comes up with an error and empty views.
    QVERIFY(IniFile::write(setIni(), "数据库", "引擎", "odbc"));
    const MainWindow& window = m_fixture->open();
    const QAction* change = window.form().数据安全菜单修改密码;
    QVERIFY(!change->isEnabled());
    QVERIFY(change->toolTip().contains("服务器的管理员"));
    QVERIFY(window.form().默认密码提示标签->isHidden());
}

// main() can stand before the remaining test bodies, because the class is declared in full above
// and its slots are found through the meta-object code included at the end.
QTEST_MAIN(TestPassword)
void TestPassword::firstStartAsksForAPassword_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered in the keyring") << true;
    QTest::newRow("asked at every start") << false;
}

// One dialog takes four attempts: three are refused, each for a different reason, and the fourth
// is accepted. open() returns after that, so the results are checked without waiting.
void TestPassword::firstStartAsksForAPassword()
{
    QFETCH(bool, remember);
    m_fixture->firstStart = true;
    QStringList refusals;
    ModalAnswers<PasswordChangeDialog> dialogs({[&](PasswordChangeDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("设置数据库密码"));
        // No old password to give: there is no database yet.
        QVERIFY(!dialog.findChild<QLineEdit*>("原密码编辑框"));
        const auto tryTyping = [&](const QString& fresh, const QString& again) {
            // The first pair spells out its type so that the list has one to deduce; the braces
            // after it convert to the same type.
            for (auto [field, text] :
                 {std::pair{"新密码编辑框", fresh}, {"确认新密码编辑框", again}}) {
                auto* edit = dialog.findChild<QLineEdit*>(field);
                // A refused entry stays in its field, so it is cleared before the next text is
                // typed.
                edit->clear();
                userInput::type(edit, text);
            }
            clickButton(dialog, QStringLiteral("确定(&O)"));
        };
        tryTyping("1234567", "1234567");
        tryTyping(Configuration::defaultPassword(), Configuration::defaultPassword());
        tryTyping(kNewKey, kNewKey + "x");
        // Collected before the accepted attempt, so the list holds the refusals alone, in the
        // order of the three attempts.
        for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes())
            refusals << box.text;
        QVERIFY(dialog.isVisible());
        dialog.findChild<QCheckBox*>("记住密码选择框")->setChecked(remember);
        tryTyping(kNewKey, kNewKey);
    }});

    MainWindow& window = m_fixture->open();

    QCOMPARE(refusals,
             QStringList({"新密码至少要有 8 个字符。", "这是每一份墨鸢都带有的出厂密码，请换一个。",
                          "两次输入的新密码不一致。"}));
    QVERIFY(window.database().isOpen());
    // The chosen password opens the new file, the key every copy holds does not.
    QVERIFY(EncryptedFile::read(databaseFile(), kNewKey).opens());
    QCOMPARE(EncryptedFile::read(databaseFile(), Configuration::defaultPassword()).code,
             SQLITE_NOTADB);
    QVERIFY(window.form().默认密码提示标签->isHidden());
    // value() gives an empty string for a missing entry, which is what the row without remembering
    // expects.
    QCOMPARE(m_fixture->keyStore.keys.value(databaseFile()), remember ? kNewKey : QString());
    // Holds for both rows: a password chosen at the first start does not go into set.ini, even
    // when the keyring is not used.
    QVERIFY(!IniFile::contains(setIni(), "数据库", "密码"));
    QCOMPARE(dialogs.shown(), 1);
    m_fixture->dialogs.clear();
}

void TestPassword::cancelledFirstPasswordMakesNothing()
{
    m_fixture->firstStart = true;
    ModalAnswers<PasswordChangeDialog> dialogs({});

    MainWindow& window = m_fixture->open();

    QCOMPARE(dialogs.shown(), 1);
    QVERIFY(!window.database().isOpen());
    QVERIFY(!QFileInfo::exists(databaseFile()));
    // Not choosing is the user's choice, not a fault: said as information, and the program
    // ends instead of showing a window that can do nothing.
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    const FakeDialogs::Box box = m_fixture->dialogs.boxes().first();
    QCOMPARE(box.form, FakeDialogs::Form::Information);
    QCOMPARE(box.title, QString("设置数据库密码"));
    QVERIFY2(box.text.startsWith("没有设置数据库密码") && box.text.contains("现在退出")
                 && box.text.contains("重新启动"),
             qPrintable(box.text));
    QVERIFY(window.endsAtStartUp());
    m_fixture->dialogs.clear();
}

void TestPassword::presetPasswordIsUsedWithoutAsking()
{
    m_fixture->firstStart = true;
    // Written before the window opens. A password already in set.ini takes the place of the
    // question, and the new file is encrypted with it.
    QVERIFY(IniFile::write(setIni(), "数据库", "密码", kOwnKey));
    ModalAnswers<PasswordChangeDialog> dialogs({});

    MainWindow& window = m_fixture->open();

    QCOMPARE(dialogs.shown(), 0);
    QVERIFY(window.database().isOpen());
    QVERIFY(EncryptedFile::read(databaseFile(), kOwnKey).opens());
}

#include "tst_password.moc"
