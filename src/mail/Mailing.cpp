/*
 * Sends reminder mails, either when the user asks for it or from a timer. Both ways load the
 * settings afresh, get the password through the same lookup and let ReminderPlanner build the
 * plan. On request, missing settings or a missing password open the settings dialog, and the plan
 * is shown in a dialog before it is sent. The timed run shows nothing and gives up quietly when a
 * condition is not met. Both share a password the keyring did not take, and both reload an open
 * sent log afterwards.
 */
#include "mail/Mailing.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "db/mail/ReminderSending.h"
#include "mail/BackgroundSend.h"
#include "mail/MailSettingsDialog.h"
#include "mail/ReminderSendDialog.h"
#include "mail/SentLogWindow.h"
#include "os/Clock.h"
#include "os/KeyStore.h"
#include "os/MailPassword.h"
#include "os/MailSettings.h"
#include "os/UserTimer.h"
#include "widgets/WindowPlacement.h"

namespace {

constexpr int hourMs = 60 * 60 * 1000;
const QString kMailTitle = QStringLiteral("邮件设置");

} // namespace

// An empty timerSwitch tests false and is replaced by userTimer::switchTo, so m_timerSwitch can be
// called without a check.
Mailing::Mailing(QWidget* window, Database& database, Dialogs& dialogs, const Clock& clock,
                 KeyStore& keys, const QString& programFolder, TimerSwitch timerSwitch)
    : m_window(window), m_database(database), m_dialogs(dialogs), m_clock(clock), m_keys(keys),
      m_programFolder(programFolder),
      m_timerSwitch(timerSwitch ? std::move(timerSwitch) : TimerSwitch(&userTimer::switchTo))
{
    // Single-shot and started again once the run has returned, so the hour counts from the end of
    // a run: after one of 10 minutes the next begins 70 minutes after its start. It starts again
    // even when the run gave up, so settings completed later are picked up.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        sendDueReminders();
        m_timer.start(hourMs);
    });
}

// Defined here because unique_ptr needs the full SentLogWindow type to delete it, and the header
// only declares that class.
Mailing::~Mailing() = default;

std::optional<QString> Mailing::password(const MailSettings& settings)
{
    if (m_password)
        return m_password;
    return mailPassword::read(m_keys, m_programFolder, settings);
}

bool Mailing::openMailSettings()
{
    const MailSettings before = MailSettings::load(m_programFolder);
    MailSettingsDialog dialog(m_window, m_database, m_dialogs, before,
                              password(before).value_or(QString()), m_clock.now().date());
    new WindowPlacement(dialog, m_programFolder, QStringLiteral("邮件设置窗口"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const MailSettings after = dialog.settings();
    // The file is written first: if that fails, neither the remembered password nor the user's
    // timer has been touched.
    if (!after.save(m_programFolder)) {
        m_dialogs.error(QStringLiteral("邮件设置没有保存：无法写入设置文件 set.ini。"));
        return false;
    }
    // Remembered before the keyring is tried and dropped only when the keyring took it, so after a
    // failed store password() still finds it for this run.
    m_password = dialog.password();
    if (!mailPassword::store(m_keys, m_programFolder, after, dialog.password()))
        m_dialogs.information(
            kMailTitle, QStringLiteral("这台电脑没有可用的钥匙串，邮箱密码不会被保存：本次运行"
                                       "内有效，下次启动后发送前要在邮件设置里再输入一次。"
                                       "程序没开时的自动发送也需要钥匙串。"));
    else
        m_password.reset();
    // Compared with the settings from before the dialog, so the timer is switched only on a
    // change. A problem is shown, but the settings stay saved and the result is still true.
    if (after.sendAutomatically != before.sendAutomatically) {
        const QString problem = m_timerSwitch(after.sendAutomatically);
        if (!problem.isEmpty())
            m_dialogs.information(kMailTitle, problem);
    }
    return true;
}

void Mailing::sendReminders(const QList<CustomerRecord>& customers)
{
    MailSettings settings = MailSettings::load(m_programFolder);
    if (!settings.isComplete()) {
        m_dialogs.information(QStringLiteral("发送提醒"),
                              QStringLiteral("还没有设置发件邮箱，请先完成邮件设置。"));
        if (!openMailSettings())
            return;
        settings = MailSettings::load(m_programFolder);
    }
    std::optional<QString> secret = password(settings);
    if (!secret) {
        m_dialogs.information(QStringLiteral("发送提醒"),
                              QStringLiteral("请在邮件设置里输入邮箱的密码（授权码）。"));
        if (!openMailSettings())
            return;
        // The dialog may have changed the account as well, so the settings are read again before
        // the password is looked up for them.
        settings = MailSettings::load(m_programFolder);
        secret = password(settings);
        if (!secret)
            return;
    }
    const QString templateError = ReminderPlanner::templateError(settings);
    if (!templateError.isEmpty())
        return m_dialogs.information(QStringLiteral("发送提醒"), templateError);
    ReminderSendDialog dialog(
        m_window, m_database, m_dialogs, m_clock, settings, *secret,
        ReminderPlanner::plan(customers, settings, m_clock.now().date(), true));
    new WindowPlacement(dialog, m_programFolder, QStringLiteral("发送提醒窗口"));
    dialog.exec();
    reloadOpenSentLog();
}

void Mailing::reloadOpenSentLog()
{
    if (m_sentLog && m_sentLog->isVisible())
        m_sentLog->loadSentLog();
}

void Mailing::openSentLog(std::optional<qint64> customer)
{
    if (!m_sentLog) {
        m_sentLog = std::make_unique<SentLogWindow>(m_window, m_database, m_dialogs, m_clock);
        new WindowPlacement(*m_sentLog, m_programFolder, QStringLiteral("发送记录窗口"));
    }
    m_sentLog->openSentLog(customer);
}

void Mailing::scheduleAutomaticSending(int firstDelayMs) { m_timer.start(firstDelayMs); }

// Zero means the run took place and nothing was sent; nullopt means one of the conditions below
// was not met.
std::optional<int> Mailing::sendDueReminders()
{
    const MailSettings settings = MailSettings::load(m_programFolder);
    if (m_sending || !m_database.isOpen() || !settings.sendAutomatically || !settings.isComplete()
        || !ReminderPlanner::templateError(settings).isEmpty())
        return std::nullopt;
    const std::optional<QString> secret = password(settings);
    if (!secret)
        return std::nullopt;
    const QDate today = m_clock.now().date();
    const std::optional<QList<CustomerRecord>> customers =
        ReminderPlanner::candidates(m_database, settings.steps, today);
    if (!customers)
        return std::nullopt;
    m_sending = true;
    SmtpTransport transport(settings, *secret);
    const ReminderSending::Summary summary = ReminderSending::run(
        m_database, ReminderPlanner::plan(*customers, settings, today, false), settings,
        [&](const SmtpTransport::Mail& mail) { return sendInBackground(transport, mail); },
        m_clock);
    m_sending = false;
    reloadOpenSentLog();
    // What went and what failed is in the log; the window says nothing of a run it did not
    // start.
    return summary.count(ReminderSending::Delivery::State::Sent);
}
