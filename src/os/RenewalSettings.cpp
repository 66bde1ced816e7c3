#include "os/RenewalSettings.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <algorithm>

namespace {

const QString kRenewalSection = QStringLiteral("到期提醒");

// The template as written, with its "\n" turned into line breaks; the default when it is
// missing or blank.
QString mailTemplate(const QString& path, const QString& key, const QString& defaultText)
{
    const QString written = IniFile::read(path, kRenewalSection, key, QString());
    if (written.trimmed().isEmpty())
        return defaultText;
    QString text = written;
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

} // namespace

QString RenewalSettings::defaultMailSubject()
{
    return QStringLiteral("续费提醒：{域名} 将于 {到期时间} 到期");
}

QString RenewalSettings::defaultMailBody()
{
    return QStringLiteral(
        "{主机名} 您好：\n\n您的空间（域名 {域名}）将于 {到期时间} 到期，"
        "续费价格为 {价格} 元。\n请在到期前办理续费，以免网站停止访问。\n\n谢谢！");
}

RenewalSettings RenewalSettings::load(const QString& programFolder)
{
    const QString path = Configuration::settingsFile(programFolder);
    const RenewalSettings defaults;
    RenewalSettings result;
    result.urgentDays = IniFile::readNumber(path, kRenewalSection, QStringLiteral("紧急天数"), 1,
                                            365, defaults.urgentDays);
    const int reminderDefault = std::max(defaults.reminderDays, result.urgentDays);
    result.reminderDays = IniFile::readNumber(path, kRenewalSection, QStringLiteral("提醒天数"),
                                              result.urgentDays, 3650, reminderDefault);
    result.mailSubject = mailTemplate(path, QStringLiteral("邮件标题"), defaultMailSubject());
    result.mailBody = mailTemplate(path, QStringLiteral("邮件正文"), defaultMailBody());
    return result;
}
