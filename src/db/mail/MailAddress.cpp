#include "db/mail/MailAddress.h"

#include <QRegularExpression>

QString MailAddress::whyNotPlain(const QString& email)
{
    const QString address = email.trimmed();
    if (address.isEmpty())
        return QStringLiteral("没有填写邮箱");
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029')
            return QStringLiteral("邮箱里有换行或控制字符");
    if (address.count(QLatin1Char('@')) > 1 || address.contains(QLatin1Char(','))
        || address.contains(QLatin1Char(';')) || address.contains(QChar(u'，'))
        || address.contains(QChar(u'；')))
        return QStringLiteral("邮箱里不止一个地址");
    // The same characters the mailto: address refuses: none of them belongs in a plain address,
    // and each can start a display name, a comment, a route or a second parameter.
    static const QRegularExpression plain(
        QStringLiteral("^[^@\\s,;:<>()\\[\\]\"\\\\?&%=/]+@[^@\\s,;:<>()\\[\\]\"\\\\?&%=/]+$"));
    if (!plain.match(address).hasMatch())
        return QStringLiteral("不是一个有效的邮件地址");
    return QString();
}
