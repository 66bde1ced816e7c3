#include "os/BackupSettings.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QDir>

namespace {

const QString kSection = QStringLiteral("备份");
const QString kFolderKey = QStringLiteral("目录");
const QString kIntervalKey = QStringLiteral("间隔小时");
const QString kKeepKey = QStringLiteral("保留份数");

const QString kDefaultFolderName = QStringLiteral("备份");

// A whole decimal number within the bounds, or the default. Anything else (a unit written
// after the number, a fraction, a sign typo) is refused as a whole rather than half read.
int boundedNumber(const QString& written, int lowest, int highest, int defaultValue)
{
    bool ok = false;
    const int value = written.trimmed().toInt(&ok, 10);
    return ok && value >= lowest && value <= highest ? value : defaultValue;
}

} // namespace

BackupSettings BackupSettings::load(const QString& programFolder)
{
    const QString path = Configuration::settingsFile(programFolder);
    const BackupSettings defaults;
    BackupSettings result;

    const QString folder = IniFile::read(path, kSection, kFolderKey, QString()).trimmed();
    const QDir program(programFolder);
    result.folder =
        QDir::cleanPath(program.absoluteFilePath(folder.isEmpty() ? kDefaultFolderName : folder));
    result.intervalHours = boundedNumber(IniFile::read(path, kSection, kIntervalKey, QString()), 1,
                                         8760, defaults.intervalHours);
    result.keepNewest = boundedNumber(IniFile::read(path, kSection, kKeepKey, QString()), 1, 1000,
                                      defaults.keepNewest);
    return result;
}
