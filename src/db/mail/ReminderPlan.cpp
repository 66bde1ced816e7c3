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

} // namespace

std::optional<int> ReminderPlanner::dueStep(const QList<MailSettings::Step>& steps,
                                            const QDate& expiry, const QDate& today)
{
    if (!ExpiryStatus::isReadable(expiry))
        return std::nullopt;
    const QList<MailSettings::Step> ordered = sorted(steps);
    const qint64 since = expiry.daysTo(today);
    for (qsizetype i = ordered.size() - 1; i >= 0; --i) {
        if (since < ordered[i].days)
            continue;
        const qint64 ends =
            i + 1 < ordered.size() ? ordered[i + 1].days : ordered[i].days + lastStepLastsDays;
        if (since < ends || (i + 1 == ordered.size() && since <= ends))
            return ordered[i].days;
        return std::nullopt;
    }
    return std::nullopt;
}

int ReminderPlanner::chosenStep(const QList<MailSettings::Step>& steps, const QDate& expiry,
                                const QDate& today)
{
    const QList<MailSettings::Step> ordered = sorted(steps);
    const qint64 since = expiry.daysTo(today);
    int chosen = ordered.value(0).days;
    for (const MailSettings::Step& step : ordered)
        if (since >= step.days)
            chosen = step.days;
    return chosen;
}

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
        step = chosen ? chosenStep(settings.steps, customer.expiry, today)
                      : dueStep(settings.steps, customer.expiry, today);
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
    const MailSettings::Step* step = stepOf(settings.steps, mail.step);
    const MailSettings::Step fallback = MailSettings::defaultSteps().first();
    if (!step)
        step = &fallback;
    const MailTemplate::Values values{mail.services, today, settings.shop.name,
                                      settings.shop.contact};
    return {MailTemplate::filledIn(step->subject, values),
            MailTemplate::filledIn(step->body, values)};
}
