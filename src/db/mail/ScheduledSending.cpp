/*
 * Runs one unattended round of reminders and reports it as timestamped lines and an exit status.
 * The settings, templates, mail password and database are checked in that order, and the first
 * that fails ends the run before anything is claimed or sent. After that the customers in reach
 * are read, planned and sent over a single transport, and the summary is written out.
 */
#include "db/mail/ScheduledSending.h"

#include "db/Database.h"
#include "db/mail/ReminderSending.h"
#include "os/Clock.h"
#include "os/Configuration.h"
#include "os/KeyStore.h"
#include "os/MailPassword.h"
#include "os/MailSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

ScheduledSending::Status ScheduledSending::run(const QString& programFolder, KeyStore& keys,
                                               const Clock& clock, QTextStream& out)
{
    // Qt::endl flushes after each line, so what was said so far is not lost if the process is
    // ended.
    auto say = [&](const QString& text) {
        out << clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  " << text
            << Qt::endl;
    };
    const MailSettings settings = MailSettings::load(programFolder);
    // Being switched off is a normal state and returns success, so that the timer does not report
    // a failure at each run.
    if (!settings.sendAutomatically) {
        say(QStringLiteral("自动发送提醒没有开启（在 墨鸢 的邮件设置里开启），这次不发送。"));
        return EverythingWent;
    }
    if (!settings.isComplete()) {
        say(QStringLiteral("邮件设置不完整：请在 墨鸢 的邮件设置里填写服务器、账号和发件人地址。"));
        return CouldNotStart;
    }
    // One unknown placeholder in any step stops the run, even if that step is not due today; the
    // mail would go out with a text the user did not intend.
    const QString templateError = ReminderPlanner::templateError(settings);
    if (!templateError.isEmpty()) {
        say(templateError);
        return CouldNotStart;
    }
    const std::optional<QString> password = mailPassword::read(keys, programFolder, settings);
    if (!password) {
        say(QStringLiteral("钥匙串里没有邮件账号 %1 的密码：请在 墨鸢 的邮件设置里输入并保存一次。")
                .arg(settings.account));
        return CouldNotStart;
    }
    Configuration configuration = Configuration::load(programFolder);
    // This engine's key is stored under the path of the database file, so the path is built and
    // checked first. Without a stored key the loaded configuration stays as it is and open()
    // decides.
    if (configuration.engine == Configuration::sqlCipherEngine()) {
        const QString file = QDir(programFolder).filePath(QStringLiteral("okdata.db"));
        if (!QFileInfo::exists(file)) {
            say(QStringLiteral("找不到数据库文件：%1").arg(file));
            return CouldNotStart;
        }
        if (const std::optional<QString> key = keys.read(file))
            configuration.password = *key;
    }
    Database database;
    if (!database.open(configuration, programFolder)) {
        say(QStringLiteral("数据库无法打开：%1").arg(database.openError()));
        if (database.keyRejected())
            say(QStringLiteral("数据库密码要保存在钥匙串里，自动发送才能打开数据库。"));
        return CouldNotStart;
    }
    // Taken once, so that the query and the plan agree on the day even if midnight passes between
    // them. With steps at -7 and 0 days, 20 June reads expiries from 13 to 27 June.
    const QDate today = clock.now().date();
    const std::optional<QList<CustomerRecord>> customers =
        ReminderPlanner::candidates(database, settings.steps, today);
    if (!customers) {
        say(QStringLiteral("读取客户资料时出错，这次不发送。"));
        return CouldNotStart;
    }
    // With false, customers without a due step are left out, as nobody chose them by hand.
    const ReminderPlan plan = ReminderPlanner::plan(*customers, settings, today, false);
    // Lives for the whole batch, so that its messages can share one connection.
    SmtpTransport transport(settings, *password);
    const ReminderSending::Summary summary = ReminderSending::run(
        database, plan, settings,
        [&](const SmtpTransport::Mail& mail) { return transport.send(mail); }, clock);
    // A step stays due for days, so messages already sent come up again at each run. They are left
    // to the total below.
    for (const ReminderSending::Delivery& delivery : summary.deliveries)
        if (delivery.state != ReminderSending::Delivery::State::AlreadySent)
            say(ReminderSending::line(delivery));
    for (const UnsendableReminder& unsendable : summary.unsendable)
        say(ReminderSending::line(unsendable));
    if (!summary.stoppedBecause.isEmpty())
        say(QStringLiteral("发送中止：") + summary.stoppedBecause);
    // The first four numbers count messages, the last one counts customers.
    say(QStringLiteral(
            "发送了 %1 封，失败 %2 封，未发送 %3 封，此前已发送 %4 封，无法发送 %5 位客户。")
            .arg(summary.count(ReminderSending::Delivery::State::Sent))
            .arg(summary.count(ReminderSending::Delivery::State::Failed))
            .arg(summary.count(ReminderSending::Delivery::State::NotTried))
            .arg(summary.count(ReminderSending::Delivery::State::AlreadySent))
            .arg(summary.unsendable.size()));
    // Customers who cannot be written to do not change the status; a failed, untried or stopped
    // message does.
    return summary.allWent() ? EverythingWent : SomeFailed;
}
