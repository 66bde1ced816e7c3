#include "db/mail/ReminderPlan.h"

#include "db/CustomerFilter.h"
#include "db/Database.h"
#include "db/ExpiryStatus.h"
#include "db/mail/MailAddress.h"
#include "db/mail/MailTemplate.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

constexpr int lastStepLastsDays = 7;

QList<MailSettings::Step> sorted(QList<MailSettings::Step> steps)
{
    std::sort(
        steps.begin(), steps.end(),
        [](const MailSettings::Step& a, const MailSettings::Step& b) { return a.days < b.days; });
    return steps;
}

const MailSettings::Step* stepOf(const QList<MailSettings::Step>& steps, int days)
{
    for (const MailSettings::Step& step : steps)
        if (step.days == days)
            return &step;
    return nullptr;
}

// The latest of the steps, in the order of their days, that `since` days after the expiry have
// reached; nullptr when none.
const MailSettings::Step* latestReached(const QList<MailSettings::Step>& ordered, qint64 since)
{
    const MailSettings::Step* reached = nullptr;
    for (const MailSettings::Step& step : ordered)
        if (since >= step.days)
            reached = &step;
    return reached;
}

// A step is due from its day until the next step's day; the last one for a week, its last day
// included. A day missed (the computer was off) is caught up while the step lasts, and only the
// latest step reached goes, never two at once. nullopt when no step is due.
std::optional<int> dueStep(const QList<MailSettings::Step>& ordered, const QDate& expiry,
                           const QDate& today)
{
    if (!ExpiryStatus::isReadable(expiry))
        return std::nullopt;
    const qint64 since = expiry.daysTo(today);
    const MailSettings::Step* reached = latestReached(ordered, since);
    if (!reached || (reached == &ordered.last() && since > reached->days + lastStepLastsDays))
        return std::nullopt;
    return reached->days;
}

// For customers the user chose by hand: the latest step reached, or the first one when none is
// reached yet.
int chosenStep(const QList<MailSettings::Step>& ordered, const QDate& expiry, const QDate& today)
{
    const MailSettings::Step* reached = latestReached(ordered, expiry.daysTo(today));
    return reached ? reached->days : ordered.value(0).days;
}

} // namespace

std::optional<QList<CustomerRecord>>
ReminderPlanner::candidates(Database& database, const QList<MailSettings::Step>& steps,
                            const QDate& today)
{
    if (steps.isEmpty())
        return QList<CustomerRecord>();
    const QList<MailSettings::Step> ordered = sorted(steps);
    // due when first <= today - expiry <= last + a week
    const QDate latest = today.addDays(-ordered.first().days);
    const QDate earliest = today.addDays(-(ordered.last().days + lastStepLastsDays));
    Recordset rows = database.query(database.statements().selectCustomers(
        CustomerFilter().expiringOnOrAfter(earliest).expiringOnOrBefore(latest).orderedBy(
            CustomerFilter::Order::ExpiryAscending)));
    if (!rows.isOpen())
        return std::nullopt;
    const Customers::Columns columns(rows);
    QList<CustomerRecord> customers;
    for (; !rows.atEnd(); rows.next())
        customers.append(Customers::record(rows, columns));
    return customers;
}

ReminderPlan ReminderPlanner::plan(const QList<CustomerRecord>& customers,
                                   const MailSettings& settings, const QDate& today, bool chosen)
{
    ReminderPlan plan;
    const QList<MailSettings::Step> steps = sorted(settings.steps);
    QHash<QString, qsizetype> mailOf; // "step address" to its place in plan.mails
    QList<CustomerRecord> ordered = customers;
    std::sort(ordered.begin(), ordered.end(), [](const CustomerRecord& a, const CustomerRecord& b) {
        return std::tie(a.expiry, a.number) < std::tie(b.expiry, b.number);
    });
    for (const CustomerRecord& customer : ordered) {
        std::optional<int> step;
        if (!ExpiryStatus::isReadable(customer.expiry)) {
            if (chosen)
                plan.unsendable.append({customer, 0, QStringLiteral("到期时间无法识别")});
            continue;
        }
        step = chosen ? chosenStep(steps, customer.expiry, today)
                      : dueStep(steps, customer.expiry, today);
        if (!step)
            continue;
        const QString reason = MailAddress::whyNotPlain(customer.email);
        if (!reason.isEmpty()) {
            plan.unsendable.append({customer, *step, reason});
            continue;
        }
        const QString address = customer.email.trimmed();
        const QString key = QString::number(*step) + u' ' + address.toLower();
        const auto found = mailOf.constFind(key);
        if (found != mailOf.constEnd()) {
            plan.mails[*found].services.append(customer);
        } else {
            mailOf.insert(key, plan.mails.size());
            plan.mails.append({address, *step, {customer}});
        }
    }
    return plan;
}

QString ReminderPlanner::templateError(const MailSettings& settings)
{
    QStringList problems;
    for (const MailSettings::Step& step : settings.steps) {
        const QStringList unknown =
            MailTemplate::unknownPlaceholders(step.subject + u'\n' + step.body);
        if (!unknown.isEmpty())
            problems << QStringLiteral("“%1”的模板里有不认识的占位符：%2")
                            .arg(MailSettings::stepName(step.days),
                                 unknown.join(QStringLiteral("、")));
    }
    if (problems.isEmpty())
        return QString();
    return problems.join(u'\n') + QStringLiteral("\n可以使用的占位符：")
           + MailTemplate::placeholders().join(QStringLiteral(" "));
}

ReminderPlanner::Composed ReminderPlanner::compose(const PlannedReminder& mail,
                                                   const MailSettings& settings, const QDate& today)
{
    const MailSettings::Step* found = stepOf(settings.steps, mail.step);
    const MailSettings::Step step = found ? *found : MailSettings::defaultSteps().first();
    const MailTemplate::Values values{mail.services, today, settings.shop.name,
                                      settings.shop.contact};
    return {MailTemplate::filledIn(step.subject, values),
            MailTemplate::filledIn(step.body, values)};
}
