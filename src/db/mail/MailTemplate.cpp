/*
 * Fills the placeholders of a reminder's templates and finds those it does not know. One pattern
 * serves both tasks, so they agree on what a placeholder is. filledIn leaves an unknown one
 * standing, so unknownPlaceholders has to be asked before a text is used. The names are kept
 * twice, in placeholders() with braces and in filledIn without, and a new one must go into both.
 */
#include "db/mail/MailTemplate.h"

#include "common/TextHelpers.h"

#include <QRegularExpression>

namespace {

// A name has 1 to 20 characters, none of them a brace or white space, so "{}" and "{a b}" are
// ordinary text. Group 0 is the placeholder with its braces, group 1 the bare name.
const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}\\s]{1,20})\\}"));
    return pattern;
}

QString daysLeftText(const QDate& expiry, const QDate& today)
{
    // Goes negative after the expiry: three days past gives "-3", where serviceLine puts the same
    // case in words.
    return QString::number(today.daysTo(expiry));
}

} // namespace

QStringList MailTemplate::placeholders()
{
    return {
        QStringLiteral("{主机名}"),   QStringLiteral("{域名}"),     QStringLiteral("{空间类型}"),
        QStringLiteral("{到期时间}"), QStringLiteral("{剩余天数}"), QStringLiteral("{价格}"),
        QStringLiteral("{店名}"),     QStringLiteral("{联系方式}"), QStringLiteral("{服务列表}")};
}

QStringList MailTemplate::unknownPlaceholders(const QString& text)
{
    const QStringList known = placeholders();
    QStringList unknown;
    for (auto match = placeholderPattern().globalMatch(text); match.hasNext();) {
        const QString found = match.next().captured(0);
        if (!known.contains(found) && !unknown.contains(found))
            unknown.append(found);
    }
    return unknown;
}

QString MailTemplate::serviceLine(const CustomerRecord& service, const QDate& today)
{
    // The day of expiry itself gives 0 and counts as still running (还有 0 天); an expiry yesterday
    // gives -1, shown as 已过期 1 天.
    const qint64 days = today.daysTo(service.expiry);
    const QString when = days >= 0 ? QStringLiteral("还有 %1 天").arg(days)
                                   : QStringLiteral("已过期 %1 天").arg(-days);
    // One arg() call with several strings replaces the markers in a single pass, so a host name
    // that contains "%3" is not filled in again, as it would be in a chain of calls.
    QString line = QStringLiteral("%1  %2  %3  到期时间 %4（%5）")
                       .arg(service.domain, service.hostName, service.category,
                            formatDateText(service.expiry), when);
    if (!service.price.trimmed().isEmpty())
        line += QStringLiteral("  续费价格 %1 元").arg(service.price.trimmed());
    return line;
}

QString MailTemplate::filledIn(const QString& text, const Values& values)
{
    // value(0) gives a default-constructed record for an empty list, where indexing would be out
    // of range.
    const CustomerRecord first = values.services.value(0);
    QStringList lines;
    for (const CustomerRecord& service : values.services)
        lines << serviceLine(service, values.today);
    const QList<std::pair<QString, QString>> replacements = {
        {QStringLiteral("主机名"), first.hostName},
        {QStringLiteral("域名"), first.domain},
        {QStringLiteral("空间类型"), first.category},
        {QStringLiteral("到期时间"), formatDateText(first.expiry)},
        {QStringLiteral("剩余天数"), daysLeftText(first.expiry, values.today)},
        {QStringLiteral("价格"), first.price},
        {QStringLiteral("店名"), values.shopName},
        {QStringLiteral("联系方式"), values.contact},
        {QStringLiteral("服务列表"), lines.join(QLatin1Char('\n'))},
    };
    // One pass over the template, so that a value holding a placeholder's text (a host name
    // typed as "{价格}") stays as typed.
    QString result;
    // The end of the last placeholder copied. For "A{域名}B" the loop adds "A" and the domain and
    // sets this to 5; the return adds the remaining "B".
    qsizetype from = 0;
    for (auto match = placeholderPattern().globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += text.mid(from, found.capturedStart() - from);
        // Starts as the placeholder itself, braces included, so a name without a replacement stays
        // as written.
        QString value = found.captured(0);
        for (const auto& [name, replacement] : replacements)
            if (found.captured(1) == name)
                value = replacement;
        result += value;
        from = found.capturedEnd();
    }
    return result + text.mid(from);
}
