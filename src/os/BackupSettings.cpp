/*
 * Reads the backup entries of the settings file into a BackupSettings, with defaults standing in
 * for unusable values.
 */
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

} // namespace

BackupSettings BackupSettings::load(const QString& programFolder)
{
    const QString path = Configuration::settingsFile(programFolder);
    const BackupSettings defaults;
    BackupSettings result;

    const QString folder = IniFile::read(path, kSection, kFolderKey, QString()).trimmed();
    const QDir program(programFolder);
    // An absolute entry stays as it is; with the program in /opt/app, "../copies" becomes
    // /opt/copies.
    result.folder =
        QDir::cleanPath(program.absoluteFilePath(folder.isEmpty() ? kDefaultFolderName : folder));
    // A number out of range gives the default, not the nearest bound: 9000 hours becomes 24, not
    // 8760.
    result.intervalHours =
        IniFile::readNumber(path, kSection, kIntervalKey, 1, 8760, defaults.intervalHours);
    result.keepNewest = IniFile::readNumber(path, kSection, kKeepKey, 1, 1000, defaults.keepNewest);
    return result;
}
