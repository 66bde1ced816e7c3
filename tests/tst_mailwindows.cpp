// The mail windows as a user drives them: 邮件设置 with its presets, the password kept in the
// keyring and never in set.ini, a template with an unknown placeholder refused; 发送提醒 from the
// due list with its preview, the customers that cannot be written to, the sending against the
// throwaway SMTP server, its summary and 重试; and the sent log of one customer and filtered.
#include "ModalAnswers.h"
#include "TestSmtpServer.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "db/mail/SentLog.h"
#include "mail/MailSettingsDialog.h"
#include "mail/Mailing.h"
#include "mail/ReminderSendDialog.h"
#include "mail/SentLogWindow.h"
#include "os/Configuration.h"
#include "os/MailPassword.h"
#include "os/ShopSettings.h"
#include "renewals/DueListWindow.h"
#include "widgets/GridControl.h"

#include <QtTest>
#include <QtWidgets>

// Drives the mail settings dialog, the sending dialog, the due list and the sent log through
// simulated typing and clicks, then checks the saved settings, the key store, the message boxes
// and the mail the SMTP server received. A modal dialog blocks the call that opens it, so a test
// hands ModalAnswers a lambda first, then triggers the dialog, and compares what the lambda
// captured once the call has returned. init gives each test a new fixture and a new mail domain,
// so mail counted by that domain belongs to one test. Settings and password are stored before the
// step that needs them.
class TestMailWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void presetFillsTheServerAndThePasswordGoesToTheKeyring_data();
    void presetFillsTheServerAndThePasswordGoesToTheKeyring();
    void unknownPlaceholderIsRefusedAndNothingSaved();
    void previewIsTheStepsMessageWithTheShopOfTheReceipts();
    void dueListSendsWithPreviewSummaryAndRetry();
    void testMailShowsTheServersAnswer_data();
    void testMailShowsTheServersAnswer();
    void automaticSendingSendsWhatIsDueOnlyWhenOn();
    void withoutAKeyringThePasswordIsAskedOncePerRunAndTheTimerFollowsTheBox();

private:
    template <typename T> T* child(QWidget* parent, const char* name)
    {
        // The control names are Chinese, so the literal's bytes are read as UTF-8. A name that is
        // not found leaves a warning in the test output and gives null, which points to the
        // missing control.
        T* found = parent->findChild<T*>(QString::fromUtf8(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    QString settingsText() const;
    // A customer of the test's own mail domain (name@domain) whose service expires `days`
    // from today, added to the database.
    CustomerRecord addCustomerMailedAt(const QString& name, int days);

    std::unique_ptr<WindowFixture> m_fixture;
    QString m_domain;
};

void TestMailWindows::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // With a fixed day the dates in the tests are constants: a customer due in 6 days expires on
    // 16 March 2027, and one that expired on 2 March is 8 days past.
    m_fixture->clock.time = QDateTime(QDate(2027, 3, 10), QTime(9, 0));
    m_domain = TestSmtpServer::freshDomain();
}

void TestMailWindows::cleanup()
{
    // A failed check returns from cleanup here, before the reset; the old fixture then lives until
    // the next init replaces it.
    QVERIFY2(m_fixture->dialogs.allAnswered(),
             qPrintable(m_fixture->dialogs.failures().join('\n')));
    m_fixture.reset();
}

// Reads the whole settings file as plain text, so a test can search it for a word under whatever
// key it might stand. A file that cannot be opened gives an empty text, and a "does not contain"
// check then holds as well.
QString TestMailWindows::settingsText() const
{
    QFile file(Configuration::settingsFile(m_fixture->programFolder()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

CustomerRecord TestMailWindows::addCustomerMailedAt(const QString& name, int days)
{
    // The days count from the fixture's clock and not from the computer's date, which keeps the
    // customer due on whatever day the tests run.
    CustomerRecord customer =
        WindowFixture::customer(name, "虚拟主机", m_fixture->clock.time.date().addDays(days));
    customer.email = name + u'@' + m_domain;
    m_fixture->addCustomer(customer);
    return customer;
}

void TestMailWindows::presetFillsTheServerAndThePasswordGoesToTheKeyring_data()
{
    // The row to choose in the preset box. The rows tested start at 1; row 0 is not covered here.
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("server");
    QTest::newRow("QQ 邮箱") << 1 << "smtp.qq.com";
    QTest::newRow("163 邮箱") << 2 << "smtp.163.com";
    QTest::newRow("腾讯企业邮") << 3 << "smtp.exmail.qq.com";
    QTest::newRow("阿里企业邮") << 4 << "smtp.qiye.aliyun.com";
}

void TestMailWindows::presetFillsTheServerAndThePasswordGoesToTheKeyring()
{
    QFETCH(int, preset);
    QFETCH(QString, server);
    MainWindow& main = m_fixture->openShown();
    QString hint;
    ModalAnswers<MailSettingsDialog> answers({[&](MailSettingsDialog& dialog) {
        auto* presets = child<QComboBox>(&dialog, "邮箱预设组合框");
        presets->setCurrentIndex(preset);
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand to have the choice treated as the user's.
        Q_EMIT presets->activated(preset);
        userInput::type(child<QLineEdit>(&dialog, "邮箱账号框"), "12345@qq.com");
        userInput::type(child<QLineEdit>(&dialog, "邮箱密码框"), "abcdefghijklmnop");
        userInput::type(child<QLineEdit>(&dialog, "发件人地址框"), "12345@qq.com");
        // Taken while the dialog is open, as the label is out of reach once the dialog has been
        // left.
        hint = child<QLabel>(&dialog, "邮箱提示标签")->text();
        QTest::mouseClick(child<QPushButton>(&dialog, "邮件设置保存按钮"), Qt::LeftButton);
    }});
    main.form().数据安全菜单邮件设置->trigger();
    // Shows that the dialog came up exactly once. Without this a lambda that never ran would only
    // show up as puzzling differences in the checks below.
    QCOMPARE(answers.shown(), 1);

    // Loaded again from the program folder, so the checks judge what was written and not what the
    // dialog's fields held.
    const MailSettings saved = MailSettings::load(m_fixture->programFolder());
    // Server, port and encryption were not typed by the lambda. For preset 1 they must come out as
    // smtp.qq.com, 465 and TLS.
    QCOMPARE(saved.server, server);
    QCOMPARE(saved.port, 465);
    QCOMPARE(saved.encryption, MailSettings::Encryption::Tls);
    QCOMPARE(saved.account, QStringLiteral("12345@qq.com"));
    QCOMPARE(saved.steps, MailSettings::defaultSteps());
    // The hint about 授权码 is required of presets 1 and 2 only; the two company mailboxes may word
    // theirs otherwise.
    if (preset <= 2)
        QVERIFY2(hint.contains("授权码"), qPrintable(hint));
    // Two halves of one rule: the password must be missing from the file and still be readable
    // from the key store under the saved settings.
    QVERIFY(!settingsText().contains("abcdefghijklmnop"));
    QCOMPARE(mailPassword::read(m_fixture->keyStore, m_fixture->programFolder(), saved),
             QStringLiteral("abcdefghijklmnop"));
}

void TestMailWindows::unknownPlaceholderIsRefusedAndNothingSaved()
{
    // The preview fills the template from a customer of the list, so one has to exist for the
    // corrected text to show a name.
    m_fixture->addCustomer(WindowFixture::customer("预览客户"));
    MainWindow& main = m_fixture->openShown();
    QString preview;
    ModalAnswers<MailSettingsDialog> answers({[&](MailSettingsDialog& dialog) {
        userInput::type(child<QLineEdit>(&dialog, "SMTP服务器框"), "smtp.example.com");
        userInput::type(child<QLineEdit>(&dialog, "邮箱账号框"), "shop@example.com");
        userInput::type(child<QLineEdit>(&dialog, "发件人地址框"), "shop@example.com");
        child<QTabWidget>(&dialog, "邮件设置页")->setCurrentIndex(1);
        auto* body = child<QPlainTextEdit>(&dialog, "提醒正文框");
        userInput::retype(body, "{主机名} 您好 {客户姓名}");
        preview = child<QPlainTextEdit>(&dialog, "提醒预览框")->toPlainText();
        QTest::mouseClick(child<QPushButton>(&dialog, "邮件设置保存按钮"), Qt::LeftButton);
        // The refusal shows one message box, answered by the fixture's dialogs, and leaves the
        // dialog open, so the text can be corrected in place.
        QVERIFY(dialog.isVisible());
        // Written as it should be, the preview shows the real customer.
        userInput::retype(body, "{主机名} 您好，{域名}");
        const QString good = child<QPlainTextEdit>(&dialog, "提醒预览框")->toPlainText();
        QVERIFY2(good.contains("预览客户 您好，"), qPrintable(good));
        dialog.reject();
    }});
    main.form().数据安全菜单邮件设置->trigger();
    QCOMPARE(answers.shown(), 1);
    QVERIFY2(preview.contains("不认识的占位符：{客户姓名}"), qPrintable(preview));
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QVERIFY(m_fixture->dialogs.boxes().first().text.contains("{客户姓名}"));
    // The server, account and sender typed above were valid, yet nothing of them may reach the
    // file either: one bad template holds back the whole save.
    QVERIFY(!settingsText().contains("邮件"));
}

// A customer eight days past its expiry is previewed in the 30-days-before reminder as that
// message went out, not as "-8 days left"; the shop's name and contact are the ones receipts
// print, edited here or on the settings page alike.
void TestMailWindows::previewIsTheStepsMessageWithTheShopOfTheReceipts()
{
    m_fixture->addCustomer(WindowFixture::customer("过期客户", "虚拟主机", QDate(2027, 3, 2)));
    // save reports a failure as text, so an empty result means success. The extra parentheses keep
    // the macro from splitting the braces at their comma.
    QVERIFY((ShopSettings{"墨鸢主机", "QQ 10000"}.save(m_fixture->programFolder()).isEmpty()));
    MainWindow& main = m_fixture->openShown();
    QString before, after, shownShop;
    ModalAnswers<MailSettingsDialog> answers({[&](MailSettingsDialog& dialog) {
        shownShop = child<QLineEdit>(&dialog, "店名框")->text();
        userInput::retype(child<QLineEdit>(&dialog, "店名框"), "墨鸢云主机");
        userInput::type(child<QLineEdit>(&dialog, "SMTP服务器框"), "smtp.example.com");
        userInput::type(child<QLineEdit>(&dialog, "邮箱账号框"), "shop@example.com");
        userInput::type(child<QLineEdit>(&dialog, "发件人地址框"), "shop@example.com");
        child<QTabWidget>(&dialog, "邮件设置页")->setCurrentIndex(1);
        auto* steps = child<QListWidget>(&dialog, "提醒步骤列表");
        auto* body = child<QPlainTextEdit>(&dialog, "提醒正文框");
        // Row 0 is the reminder 30 days before expiry. For an expiry on 2 March 2027 it went out
        // on 31 January, and the preview has to count from that day: 30 days left, not -8.
        steps->setCurrentRow(0);
        userInput::retype(body, "{店名}：还有 {剩余天数} 天 {服务列表}");
        before = child<QPlainTextEdit>(&dialog, "提醒预览框")->toPlainText();
        // The last row is the reminder 3 days after expiry. Its body was not retyped, so the
        // second preview shows that step's own text and proves that the preview follows the chosen
        // row.
        steps->setCurrentRow(steps->count() - 1);
        after = child<QPlainTextEdit>(&dialog, "提醒预览框")->toPlainText();
        QTest::mouseClick(child<QPushButton>(&dialog, "邮件设置保存按钮"), Qt::LeftButton);
    }});
    main.form().数据安全菜单邮件设置->trigger();
    QCOMPARE(answers.shown(), 1);
    QCOMPARE(shownShop, QStringLiteral("墨鸢主机"));
    QVERIFY2(before.contains("（2027年1月31日发出时）"), qPrintable(before));
    QVERIFY2(before.contains("墨鸢云主机：还有 30 天"), qPrintable(before));
    QVERIFY2(!before.contains("-8"), qPrintable(before));
    QVERIFY2(after.contains("已过期 3 天"), qPrintable(after));
    // The new name arrives in the settings the receipts use, while the contact, which the lambda
    // left alone, must survive the save.
    QCOMPARE(ShopSettings::load(m_fixture->programFolder()).name, QStringLiteral("墨鸢云主机"));
    QCOMPARE(ShopSettings::load(m_fixture->programFolder()).contact, QStringLiteral("QQ 10000"));
}

void TestMailWindows::dueListSendsWithPreviewSummaryAndRetry()
{
    if (!TestSmtpServer::isRunning())
        QSKIP("MOYUAN_TEST_SMTP_DIR is not set: scripts/test starts the SMTP server");
    const QDate today = m_fixture->clock.time.date();
    // Adds a customer due in the given number of days and returns its id, which the log is
    // compared with later.
    auto due = [&](const QString& name, const QString& email, int days) {
        CustomerRecord c = WindowFixture::customer(name, "虚拟主机", today.addDays(days));
        c.email = email;
        c.domain = name + ".cn";
        return m_fixture->addCustomer(c);
    };
    // The three stand for the three outcomes: anna can be sent, the server refuses bert's address,
    // and cara has two addresses in one field and is not tried at all. Due in 3, 4 and 5 days,
    // they fill the list in this order.
    const qint64 anna = due("anna", "anna@" + m_domain, 3);
    due("bert", "refuse-bert@" + m_domain, 4);
    due("cara", "cara@" + m_domain + ", other@" + m_domain, 5);
    MailSettings settings = TestSmtpServer::settings();
    QVERIFY(settings.save(m_fixture->programFolder()));
    QVERIFY(mailPassword::store(m_fixture->keyStore, m_fixture->programFolder(), settings,
                                TestSmtpServer::password()));

    MainWindow& main = m_fixture->openShown();
    main.form().工具条1到期提醒->trigger();
    DueListWindow& dueList = main.dueList();
    GridControl* grid = child<GridControl>(&dueList, "到期列表表格");
    // The grid counts its heading as row 0 and its model does not, so cursor row 1 is model row 0.
    // The selection below covers model rows 0 to 2, which are all three customers.
    grid->setCursorRow(1);
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(0, 0), grid->model()->index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QStringList states;
    QString preview;
    QString result;
    ModalAnswers<ReminderSendDialog> answers({[&](ReminderSendDialog& dialog) {
        auto* table = child<QTableWidget>(&dialog, "发送提醒表格");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 3)->text(), QStringLiteral("无法发送：邮箱里不止一个地址"));
        preview = child<QPlainTextEdit>(&dialog, "发送提醒预览框")->toPlainText();
        // The states are read straight after this click, so the sending has to be finished by the
        // time the click returns.
        QTest::mouseClick(child<QPushButton>(&dialog, "开始发送按钮"), Qt::LeftButton);
        for (int row = 0; row < table->rowCount(); ++row)
            states << table->item(row, 3)->text();
        result = child<QLabel>(&dialog, "发送提醒结果标签")->text();
        // Bert's failure leaves something to retry. The button is only checked, not pressed, so
        // the counts below are those of a single pass.
        QVERIFY(child<QPushButton>(&dialog, "重试发送按钮")->isEnabled());
        dialog.reject();
    }});
    QTest::mouseClick(child<QPushButton>(&dueList, "发送提醒按钮"), Qt::LeftButton);
    QCOMPARE(answers.shown(), 1);
    QVERIFY2(preview.startsWith("收件人：anna@" + m_domain + "\n标题：续费提醒"),
             qPrintable(preview));
    QVERIFY2(preview.contains("anna.cn"), qPrintable(preview));
    QCOMPARE(states[0], QStringLiteral("已发送"));
    QVERIFY2(states[1].startsWith("失败：邮件服务器拒收这个收件人"), qPrintable(states[1]));
    // The counts add up to the three rows: anna sent, bert failed, cara counted as a customer that
    // cannot be written to and not among the unsent.
    QVERIFY2(result.startsWith(
                 "已发送 1 封，失败 1 封，未发送 0 封，此前已发送 0 封，无法发送 1 位客户。"),
             qPrintable(result));
    // Both of cara's addresses lie in the same domain, so a count of one also shows that neither
    // of them was written to.
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 1);

    // The log, of the customer chosen and of everyone with a filter.
    grid->selectionModel()->clearSelection();
    grid->setCursorRow(1);
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(child<QPushButton>(&dueList, "发送记录按钮"), Qt::LeftButton);
    auto* log = main.findChild<SentLogWindow*>("发送记录窗口");
    QVERIFY(log && log->isVisible());
    auto* rows = child<QTableWidget>(log, "发送记录表格");
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->item(0, 1)->text(), QString::number(anna));
    QCOMPARE(rows->item(0, 7)->text(), QStringLiteral("已发送"));
    // For everyone the log has two entries, anna's and bert's. Cara was never tried and leaves
    // none.
    QTest::mouseClick(child<QPushButton>(log, "发送记录全部按钮"), Qt::LeftButton);
    QCOMPARE(rows->rowCount(), 2);
    // This choice of the filter leaves the failed entry alone, and its detail column keeps the
    // server's own 550 reply.
    child<QComboBox>(log, "发送记录结果组合框")->setCurrentIndex(2);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->item(0, 6)->text(), "refuse-bert@" + m_domain);
    QVERIFY2(rows->item(0, 8)->text().contains("550"), qPrintable(rows->item(0, 8)->text()));
}

void TestMailWindows::testMailShowsTheServersAnswer_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("text");
    QTest::newRow("sent") << TestSmtpServer::password() << true << "服务器回答：250";
    QTest::newRow("login refused") << "wrong" << false << "测试邮件没有发出：邮件服务器拒绝登录";
}

void TestMailWindows::testMailShowsTheServersAnswer()
{
    if (!TestSmtpServer::isRunning())
        QSKIP("MOYUAN_TEST_SMTP_DIR is not set: scripts/test starts the SMTP server");
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(QString, text);
    MailSettings settings = TestSmtpServer::settings();
    // The test mail goes to the sender's own address. Putting that into this test's domain is what
    // lets receivedFor find it below.
    settings.senderAddress = "shop@" + m_domain;
    QVERIFY(settings.save(m_fixture->programFolder()));
    MainWindow& main = m_fixture->openShown();
    ModalAnswers<MailSettingsDialog> answers({[&](MailSettingsDialog& dialog) {
        // The password is typed but never saved, and the dialog is rejected afterwards, so the
        // test mail has to work with what the fields hold at that moment.
        userInput::type(child<QLineEdit>(&dialog, "邮箱密码框"), password);
        QTest::mouseClick(child<QPushButton>(&dialog, "发送测试邮件按钮"), Qt::LeftButton);
        dialog.reject();
    }});
    main.form().数据安全菜单邮件设置->trigger();
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    const FakeDialogs::Box& box = m_fixture->dialogs.boxes().first();
    QCOMPARE(box.form, sent ? FakeDialogs::Form::Information : FakeDialogs::Form::Error);
    QVERIFY2(box.text.contains(text), qPrintable(box.text));
    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(received.first().to, QStringList{"shop@" + m_domain});
}

void TestMailWindows::automaticSendingSendsWhatIsDueOnlyWhenOn()
{
    if (!TestSmtpServer::isRunning())
        QSKIP("MOYUAN_TEST_SMTP_DIR is not set: scripts/test starts the SMTP server");
    // Six days ahead a reminder is due; ninety days ahead none is yet. Only the first customer may
    // get mail.
    addCustomerMailedAt("due", 6);
    addCustomerMailedAt("later", 90);
    MailSettings settings = TestSmtpServer::settings();
    QVERIFY(settings.save(m_fixture->programFolder()));
    QVERIFY(mailPassword::store(m_fixture->keyStore, m_fixture->programFolder(), settings,
                                TestSmtpServer::password()));
    MainWindow& main = m_fixture->openShown();
    main.mailing().openSentLog();
    auto* rows =
        child<QTableWidget>(main.findChild<SentLogWindow*>("发送记录窗口"), "发送记录表格");
    QCOMPARE(rows->rowCount(), 0);
    // An empty optional means that automatic sending did not run at all, unlike 0 further down,
    // which means that it ran and found nothing to send.
    QCOMPARE(main.mailing().sendDueReminders(), std::nullopt);
    QCOMPARE(TestSmtpServer::receivedFor(m_domain).size(), 0);
    // The switch is changed in the file while the window is open, so sendDueReminders has to read
    // the settings afresh.
    settings.sendAutomatically = true;
    QVERIFY(settings.save(m_fixture->programFolder()));
    QCOMPARE(main.mailing().sendDueReminders(), 1);
    QCOMPARE(rows->rowCount(), 1);                  // the open log shows what went
    QCOMPARE(main.mailing().sendDueReminders(), 0); // the next hour: nothing again
    const QList<TestSmtpServer::Received> received = TestSmtpServer::receivedFor(m_domain);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().to, QStringList{"due@" + m_domain});
}

void TestMailWindows::withoutAKeyringThePasswordIsAskedOncePerRunAndTheTimerFollowsTheBox()
{
    if (!TestSmtpServer::isRunning())
        QSKIP("MOYUAN_TEST_SMTP_DIR is not set: scripts/test starts the SMTP server");
    const CustomerRecord due = addCustomerMailedAt("due", 6);
    QVERIFY(TestSmtpServer::settings().save(m_fixture->programFolder()));
    // Turned off before the window and the Mailing are built, so neither ever sees a usable key
    // store.
    m_fixture->keyStore.available = false;
    MainWindow& main = m_fixture->openShown();
    QList<bool> switched;
    // A Mailing of the test's own on the window's database. Its callback records each change of
    // the automatic switch and returns an empty text.
    Mailing mailing(&main, main.database(), m_fixture->dialogs, m_fixture->clock,
                    m_fixture->keyStore, m_fixture->programFolder(), [&](bool on) {
                        switched << on;
                        return QString();
                    });
    // No password yet: 发送提醒 asks for it in 邮件设置, where 自动发送 is turned on too.
    int previews = 0;
    ModalAnswers<MailSettingsDialog> settings({[&](MailSettingsDialog& dialog) {
        userInput::type(child<QLineEdit>(&dialog, "邮箱密码框"), TestSmtpServer::password());
        QTest::mouseClick(child<QCheckBox>(&dialog, "自动发送复选框"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&dialog, "邮件设置保存按钮"), Qt::LeftButton);
    }});
    // One answer for each of the two sendReminders calls below. Both reject the dialog, so no mail
    // goes out from here.
    ModalAnswers<ReminderSendDialog> sending({[&](ReminderSendDialog& dialog) {
                                                  ++previews;
                                                  dialog.reject();
                                              },
                                              [&](ReminderSendDialog& dialog) {
                                                  ++previews;
                                                  dialog.reject();
                                              }});
    mailing.sendReminders({due});
    QCOMPARE(settings.shown(), 1);
    QCOMPARE(previews, 1);
    QCOMPARE(switched, QList<bool>{true});
    QVERIFY(!settingsText().contains(TestSmtpServer::password()));
    QStringList texts;
    for (const FakeDialogs::Box& box : m_fixture->dialogs.boxes())
        texts << box.text;
    // One box asks for the password before the settings open, the other says after saving that it
    // holds for this run only.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains("请在邮件设置里输入邮箱的密码"), qPrintable(texts[0]));
    QVERIFY2(texts[1].contains("本次运行内有效"), qPrintable(texts[1]));
    // The same run: kept in memory, not asked again; the hourly sending has it too.
    mailing.sendReminders({due});
    QCOMPARE(settings.shown(), 1);
    QCOMPARE(previews, 2);
    // Both dialogs were rejected, so the customer's reminder is still due, and it goes out with
    // the remembered password.
    QCOMPARE(mailing.sendDueReminders(), 1);
    // A new run (another Mailing) has no password and sends nothing by itself.
    Mailing nextRun(&main, main.database(), m_fixture->dialogs, m_fixture->clock,
                    m_fixture->keyStore, m_fixture->programFolder(),
                    [](bool) { return QString(); });
    // Automatic sending is still on in the saved settings, so the missing password alone is what
    // stops this run.
    QCOMPARE(nextRun.sendDueReminders(), std::nullopt);
}

QTEST_MAIN(TestMailWindows)
#include "tst_mailwindows.moc"
