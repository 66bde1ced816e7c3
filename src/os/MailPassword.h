#pragma once

#include <QString>

#include <optional>

class KeyStore;
struct MailSettings;

// The mail account's password (QQ Mail's 授权码) in the system keyring beside the database key,
// never in set.ini: one entry per program folder, server and account.
namespace mailPassword {

std::optional<QString> read(KeyStore& keys, const QString& programFolder,
                            const MailSettings& settings);
bool store(KeyStore& keys, const QString& programFolder, const MailSettings& settings,
           const QString& password);

} // namespace mailPassword
