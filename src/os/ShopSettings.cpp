#include "os/ShopSettings.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QDir>

namespace {

const QString kShopSection = QStringLiteral("店铺");
const QString kNameKey = QStringLiteral("名称");
const QString kContactKey = QStringLiteral("联系方式");

} // namespace

ShopSettings ShopSettings::load(const QString& programFolder)
{
    const QString path = Configuration::settingsFile(programFolder);
    ShopSettings result;
    result.name = IniFile::read(path, kShopSection, kNameKey, QString()).trimmed();
    result.contact = IniFile::read(path, kShopSection, kContactKey, QString()).trimmed();
    return result;
}

QString ShopSettings::save(const QString& programFolder) const
{
    const QString path = Configuration::settingsFile(programFolder);
    const QString refusal = IniFile::refusal(path);
    if (!refusal.isEmpty())
        return refusal;
    // An INI value is one line: a line break typed into a value would start a line of its own.
    const auto oneLine = [](QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '))
            .trimmed();
    };
    if (!IniFile::write(path, kShopSection, kNameKey, oneLine(name))
        || !IniFile::write(path, kShopSection, kContactKey, oneLine(contact)))
        return QStringLiteral("无法保存店铺信息：设置文件“%1”写入失败。")
            .arg(QDir::toNativeSeparators(path));
    return {};
}
