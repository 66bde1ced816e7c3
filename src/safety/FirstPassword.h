#pragma once

#include <QString>

#include <optional>

class Dialogs;
class KeyStore;
class QWidget;
struct Configuration;

// The password of a database file about to be made. A new file never gets the key that every
// copy of the program holds: whoever has the program would open the file, its copies and its
// backups anywhere.
namespace firstPassword {

// The key for a new file at `file`: the one the keyring keeps for it, else the password set.ini
// gives (an administrator's preset), else one the user chooses ("设置数据库密码": masked, twice,
// at least 8 characters, and whether this computer remembers it, which the keyring then does).
// Nullopt when the user cancels.
std::optional<QString> forNewFile(const Configuration& configuration, KeyStore& keys,
                                  Dialogs& dialogs, QWidget* window, const QString& file);

} // namespace firstPassword
