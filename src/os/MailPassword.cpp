#include "os/MailPassword.h"

#include "os/KeyStore.h"
#include "os/MailSettings.h"

#include <QDir>

namespace {

// The key store names entries by a path of the installation; this one is the account's.
QString entry(const QString& programFolder, const MailSettings& settings)
{
    return QDir(programFolder)
        .absoluteFilePath(QStringLiteral("邮件账号 %1@%2")
                              .arg(settings.account.trimmed(), settings.server.trimmed()));
}

} // namespace

std::optional<QString> mailPassword::read(KeyStore& keys, const QString& programFolder,
                                          const MailSettings& settings)
{
    return keys.read(entry(programFolder, settings));
}

bool mailPassword::store(KeyStore& keys, const QString& programFolder, const MailSettings& settings,
                         const QString& password)
{
    return keys.store(entry(programFolder, settings), password);
}
