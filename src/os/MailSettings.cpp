#include "os/MailSettings.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <algorithm>

namespace {

const QString kMailSection = QStringLiteral("邮件");

// An INI value is one line: line breaks are written as "\n", and a backslash as "\\".
QString oneLineValue(const QString& text)
{
    QString value = text;
    value.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return value;
}

QString multiLineValue(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[i + 1];
            if (next == u'n' || next == u'\\') {
                text += next == u'n' ? QChar(u'\n') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

QString encryptionText(MailSettings::Encryption encryption)
{
    switch (encryption) {
    case MailSettings::Encryption::Tls:
        return QStringLiteral("SSL");
    case MailSettings::Encryption::StartTls:
        return QStringLiteral("STARTTLS");
    case MailSettings::Encryption::None:
        return QStringLiteral("无");
    }
    return QString();
}

QString subjectKey(int days) { return QStringLiteral("标题%1").arg(days); }
QString bodyKey(int days) { return QStringLiteral("正文%1").arg(days); }

} // namespace

bool MailSettings::isComplete() const
{
    return !server.trimmed().isEmpty() && !account.trimmed().isEmpty()
           && !senderAddress.trimmed().isEmpty() && !steps.isEmpty();
}

QString MailSettings::stepName(int days)
{
    if (days < 0)
        return QStringLiteral("%1 天前").arg(-days);
    if (days > 0)
        return QStringLiteral("%1 天后").arg(days);
    return QStringLiteral("到期当天");
}

QList<MailSettings::Step> MailSettings::defaultSteps()
{
    const QString before = QStringLiteral("续费提醒：您的空间将于 {到期时间} 到期");
    const QString after = QStringLiteral("续费提醒：您的空间已于 {到期时间} 到期");
    const QString bodyBefore =
        QStringLiteral("{主机名} 您好：\n\n您的以下服务快要到期了：\n\n{服务列表}\n\n"
                       "请在到期前办理续费，以免网站停止访问。\n\n{店名}\n联系方式：{联系方式}");
    const QString bodyAfter = QStringLiteral(
        "{主机名} 您好：\n\n您的以下服务已经到期：\n\n{服务列表}\n\n"
        "续费后即可恢复使用，逾期较久的数据可能无法保留。\n\n{店名}\n联系方式：{联系方式}");
    return {{-30, before, bodyBefore},
            {-7, before, bodyBefore},
            {-1, before, bodyBefore},
            {3, after, bodyAfter}};
}

MailSettings::Step MailSettings::defaultStep(int days)
{
    const QList<Step> defaults = defaultSteps();
    Step step = days > 0 ? defaults.last() : defaults.first();
    step.days = days;
    return step;
}

MailSettings MailSettings::load(const QString& programFolder)
{
    const QString path = Configuration::settingsFile(programFolder);
    IniFile::SharedReads reads(path);
    auto text = [&](const char* key) {
        return IniFile::read(path, kMailSection, QString::fromUtf8(key), QString()).trimmed();
    };
    MailSettings settings;
    settings.server = text("服务器");
    settings.port = IniFile::readNumber(path, kMailSection, QStringLiteral("端口"), 1, 65535, 465);
    const QString encryption = text("加密");
    if (encryption.compare(QLatin1String("STARTTLS"), Qt::CaseInsensitive) == 0)
        settings.encryption = Encryption::StartTls;
    else if (encryption == QStringLiteral("无"))
        settings.encryption = Encryption::None;
    settings.account = text("账号");
    settings.senderName = text("发件人名称");
    settings.senderAddress = text("发件人地址");
    settings.replyTo = text("回复地址");
    settings.shop = ShopSettings::load(programFolder);
    settings.acceptUnverifiedCertificate = text("接受未验证的证书") == QStringLiteral("是");
    settings.certificateFile = text("证书文件");
    settings.timeoutSeconds =
        IniFile::readNumber(path, kMailSection, QStringLiteral("超时秒数"), 5, 600, 30);
    settings.sendAutomatically = text("自动发送") == QStringLiteral("是");

    QList<int> days;
    for (const QString& part : text("提醒日").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        if (ok && day >= -365 && day <= 365 && !days.contains(day))
            days.append(day);
    }
    std::sort(days.begin(), days.end());
    if (days.isEmpty()) {
        settings.steps = defaultSteps();
    } else {
        for (int day : days) {
            Step step = defaultStep(day);
            const QString subject = IniFile::read(path, kMailSection, subjectKey(day), QString());
            const QString body = IniFile::read(path, kMailSection, bodyKey(day), QString());
            if (!subject.trimmed().isEmpty())
                step.subject = multiLineValue(subject);
            if (!body.trimmed().isEmpty())
                step.body = multiLineValue(body);
            settings.steps.append(step);
        }
    }
    return settings;
}

bool MailSettings::save(const QString& programFolder) const
{
    const QString path = Configuration::settingsFile(programFolder);
    QStringList days;
    for (const Step& step : steps)
        days << QString::number(step.days);
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("服务器"), server.trimmed()},
        {QStringLiteral("端口"), QString::number(port)},
        {QStringLiteral("加密"), encryptionText(encryption)},
        {QStringLiteral("账号"), account.trimmed()},
        {QStringLiteral("发件人名称"), senderName.trimmed()},
        {QStringLiteral("发件人地址"), senderAddress.trimmed()},
        {QStringLiteral("回复地址"), replyTo.trimmed()},
        {QStringLiteral("接受未验证的证书"),
         acceptUnverifiedCertificate ? QStringLiteral("是") : QStringLiteral("否")},
        {QStringLiteral("证书文件"), certificateFile.trimmed()},
        {QStringLiteral("超时秒数"), QString::number(timeoutSeconds)},
        {QStringLiteral("自动发送"),
         sendAutomatically ? QStringLiteral("是") : QStringLiteral("否")},
        {QStringLiteral("提醒日"), days.join(QLatin1Char(','))},
    };
    for (const auto& [key, value] : values)
        if (!IniFile::write(path, kMailSection, key, value))
            return false;
    for (const Step& step : steps)
        if (!IniFile::write(path, kMailSection, subjectKey(step.days), oneLineValue(step.subject))
            || !IniFile::write(path, kMailSection, bodyKey(step.days), oneLineValue(step.body)))
            return false;
    return shop.save(programFolder).isEmpty();
}
