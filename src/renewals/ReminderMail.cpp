#include "renewals/ReminderMail.h"

#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/mail/MailAddress.h"
#include "os/RenewalSettings.h"

namespace {

QByteArray encoded(const QString& text)
{
    // Line breaks go as CRLF, the way mail carries them.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QUrl::toPercentEncoding(lines);
}

// A header field is one line: a line break in the subject would let a mail program read what
// follows as a header of its own. Every control character, and the Unicode line and paragraph
// separators, become one space each; a run of them one space.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    bool broken = false;
    for (const QChar c : text) {
        const bool breaks =
            c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029';
        if (breaks && !broken)
            line += QLatin1Char(' ');
        else if (!breaks)
            line += c;
        broken = breaks;
    }
    return line;
}

QString subject(const CustomerRecord& customer, const RenewalSettings& settings)
{
    return oneLine(ReminderMail::filledIn(settings.mailSubject, customer));
}

} // namespace

// The same rule as the reminders sent by the program itself.
bool ReminderMail::isPlainAddress(const QString& email) { return MailAddress::isPlain(email); }

QString ReminderMail::filledIn(const QString& mailTemplate, const CustomerRecord& customer)
{
    QString text = mailTemplate;
    text.replace(QStringLiteral("{主机名}"), customer.hostName);
    text.replace(QStringLiteral("{域名}"), customer.domain);
    text.replace(QStringLiteral("{到期时间}"), formatDateText(customer.expiry));
    text.replace(QStringLiteral("{价格}"), customer.price);
    return text;
}

std::optional<QUrl> ReminderMail::address(const CustomerRecord& customer,
                                          const RenewalSettings& settings)
{
    const QString email = customer.email.trimmed();
    if (!isPlainAddress(email))
        return std::nullopt;
    const QByteArray url = "mailto:" + QUrl::toPercentEncoding(email, "@")
                           + "?subject=" + encoded(subject(customer, settings))
                           + "&body=" + encoded(filledIn(settings.mailBody, customer));
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QString ReminderMail::text(const CustomerRecord& customer, const RenewalSettings& settings)
{
    return QStringLiteral("收件人：%1\n标题：%2\n\n%3")
        .arg(customer.email.trimmed(), subject(customer, settings),
             filledIn(settings.mailBody, customer));
}
