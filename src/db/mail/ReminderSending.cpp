/*
 * Works through a plan one message at a time: claims the message's services in the sent log,
 * composes the text for those it got, hands it to the given send function and records the outcome
 * on the claimed rows. Each planned message ends as one delivery in the summary, also when the
 * batch stops early, so the counts and the retry list are drawn from the deliveries alone. The
 * claim must come before the send and the record after it, both with the same claim time. The line
 * functions turn deliveries and left-out customers into log text.
 */
#include "db/mail/ReminderSending.h"

#include "os/Clock.h"

#include <QStringList>

#include <algorithm>

namespace {

QString servicesText(const PlannedReminder& mail)
{
    QStringList names;
    for (const CustomerRecord& service : mail.services)
        names << (service.domain.isEmpty() ? service.hostName : service.domain);
    return names.join(QStringLiteral("、"));
}

} // namespace

int ReminderSending::Summary::count(Delivery::State state) const
{
    return int(std::count_if(deliveries.begin(), deliveries.end(),
                             [state](const Delivery& d) { return d.state == state; }));
}

// Messages skipped as already sent do not count against it, and an empty plan gives true.
bool ReminderSending::Summary::allWent() const
{
    return stoppedBecause.isEmpty() && !cancelled && count(Delivery::State::Failed) == 0
           && count(Delivery::State::NotTried) == 0;
}

// A failed delivery holds just the services claimed for it, so a retry leaves out those the log
// gave to an earlier send. One that was not tried holds all its planned services. Failed rows can
// be claimed again at once.
QList<PlannedReminder> ReminderSending::Summary::toRetry() const
{
    QList<PlannedReminder> mails;
    for (const Delivery& delivery : deliveries)
        if (delivery.state == Delivery::State::Failed
            || delivery.state == Delivery::State::NotTried)
            mails.append(delivery.mail);
    return mails;
}

ReminderSending::Summary ReminderSending::run(Database& database, const ReminderPlan& plan,
                                              const MailSettings& settings, const Send& send,
                                              const Clock& clock, const Progress& progress)
{
    Summary summary;
    summary.unsendable = plan.unsendable;
    const int total = int(plan.mails.size());
    // Fills up the deliveries from a given place to the end of the plan. With 5 messages and a
    // stop after the one at index 2, indexes 3 and 4 are added here and the summary still holds 5.
    auto notTried = [&](int from) {
        for (int i = from; i < total; ++i)
            summary.deliveries.append({plan.mails[i], Delivery::State::NotTried, QString(), false});
    };
    for (int i = 0; i < total; ++i) {
        const PlannedReminder& planned = plan.mails[i];
        // An empty progress function counts as consent. On a refusal message i has no delivery
        // yet, so the filling starts at i; the later stops have appended theirs and start at i +
        // 1.
        if (progress && !progress(i, total, planned)) {
            summary.cancelled = true;
            notTried(i);
            break;
        }
        // One time for all services of the message. It is the token by which record() finds the
        // rows again, so it must be passed on unchanged.
        const QDateTime claimedAt = clock.now();
        Delivery delivery{planned, Delivery::State::AlreadySent, QString(), false};
        // Refilled below with the services this run claimed. If one of three was taken elsewhere,
        // the mail lists the other two.
        delivery.mail.services.clear();
        bool failed = false;
        for (const CustomerRecord& service : planned.services) {
            const SentLog::Claim claim = SentLog::claim(database, service.number, service.expiry,
                                                        planned.step, planned.address, claimedAt);
            if (claim == SentLog::Claim::Error)
                failed = true;
            else if (claim != SentLog::Claim::Taken)
                delivery.mail.services.append(service);
            delivery.mayBeSecond |= claim == SentLog::Claim::AfterInterruption;
        }
        auto recordAll = [&](SentLog::Outcome outcome, const QString& reply) {
            bool recorded = true;
            for (const CustomerRecord& service : delivery.mail.services)
                recorded &= SentLog::record(database, service.number, service.expiry, planned.step,
                                            claimedAt, outcome, reply, clock.now());
            return recorded;
        };
        if (failed) {
            // What was claimed is given back as failed, so that a retry takes it.
            recordAll(SentLog::Outcome::Failed, QStringLiteral("数据库写入失败，没有发送"));
            // The whole planned message goes back in, so that toRetry() offers all its services,
            // not just those claimed before the error.
            delivery.state = Delivery::State::NotTried;
            delivery.mail = planned;
            summary.deliveries.append(delivery);
            summary.stoppedBecause = QStringLiteral("发送记录无法写入数据库，已停止发送。");
            notTried(i + 1);
            break;
        }
        // Every service was taken, so there is nothing to send. The planned services are put back
        // so that the log line can name them.
        if (delivery.mail.services.isEmpty()) {
            delivery.mail = planned;
            delivery.message = QStringLiteral("这一步已经发送过");
            summary.deliveries.append(delivery);
            continue;
        }
        // Composed after the claims, because the text is filled in from the services that were
        // left.
        const ReminderPlanner::Composed composed =
            ReminderPlanner::compose(delivery.mail, settings, claimedAt.date());
        const SmtpTransport::Result result =
            send({delivery.mail.address, composed.subject, composed.body});
        QString reply = result.sent() ? (result.reply.isEmpty() ? result.message : result.reply)
                                      : result.message;
        if (delivery.mayBeSecond)
            reply = QStringLiteral("上次发送被打断，可能已经发出过一次；这次重新发送。") + reply;
        // Recorded before the checks that may end the batch; otherwise the rows would stay
        // 'sending' until they count as abandoned.
        const bool recorded =
            recordAll(result.sent() ? SentLog::Outcome::Sent : SentLog::Outcome::Failed, reply);
        delivery.state = result.sent() ? Delivery::State::Sent : Delivery::State::Failed;
        delivery.message = result.message;
        if (!recorded)
            delivery.message += QStringLiteral("（发送结果没能写入发送记录）");
        summary.deliveries.append(delivery);
        // Must come before endsBatch(), which is true for a cancelled send as well and would
        // report the user's own stop as a reason for breaking off.
        if (result.kind == SmtpTransport::Result::Kind::Cancelled) {
            summary.cancelled = true;
            notTried(i + 1);
            break;
        }
        if (result.endsBatch()) {
            summary.stoppedBecause = result.message;
            notTried(i + 1);
            break;
        }
    }
    return summary;
}

QString ReminderSending::line(const Delivery& delivery)
{
    QString state;
    switch (delivery.state) {
    case Delivery::State::Sent:
        state = QStringLiteral("已发送");
        break;
    case Delivery::State::Failed:
        state = QStringLiteral("发送失败");
        break;
    case Delivery::State::AlreadySent:
        state = QStringLiteral("已发送过，跳过");
        break;
    case Delivery::State::NotTried:
        state = QStringLiteral("未发送");
        break;
    }
    // All values go into one arg() call, so a percent sign in an address or domain is not taken
    // for a placeholder.
    QString text = QStringLiteral("%1  %2  %3  %4")
                       .arg(state, MailSettings::stepName(delivery.mail.step),
                            delivery.mail.address, servicesText(delivery.mail));
    if (delivery.state == Delivery::State::Failed && !delivery.message.isEmpty())
        text += QStringLiteral("  原因：") + delivery.message;
    if (delivery.mayBeSecond)
        text += QStringLiteral("  （上次发送被打断，可能重复一次）");
    return text;
}

QString ReminderSending::line(const UnsendableReminder& unsendable)
{
    // simplified() folds line breaks in the address as typed into single spaces, which keeps the
    // entry on one line.
    return QStringLiteral("无法发送  %1  %2  邮箱“%3”  原因：%4")
        .arg(MailSettings::stepName(unsendable.step), unsendable.customer.hostName,
             unsendable.customer.email.simplified(), unsendable.reason);
}
