#include "renewals/ReminderMail.h"

#include "common/TextHelpers.h"
#include "db/Records.h"
#include "os/RenewalSettings.h"

#include <QRegularExpression>

namespace {

QByteArray encoded(const QString& text)
{
    // Line breaks go as CRLF, the way mail carries them.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QUrl::toPercentEncoding(lines);
}

} // namespace

bool ReminderMail::isPlainAddress(const QString& email)
{
    static const QRegularExpression plain(
        QStringLiteral("^[^@\\s,;:<>()\\[\\]\"\\\\?&%=/]+@[^@\\s,;:<>()\\[\\]\"\\\\?&%=/]+$"));
    return plain.match(email).hasMatch();
}

QString ReminderMail::filledIn(const QString& mailTemplate, const CustomerRecord& customer)
{
    QString text = mailTemplate;
    text.replace(QStringLiteral("{主机名}"), customer.hostName);
    text.replace(QStringLiteral("{域名}"), customer.domain);
    text.replace(QStringLiteral("{到期时间}"), formatDateText(customer.expiryDate));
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
                           + "?subject=" + encoded(filledIn(settings.mailSubject, customer))
                           + "&body=" + encoded(filledIn(settings.mailBody, customer));
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}
