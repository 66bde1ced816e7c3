#pragma once

#include <QString>

#include <optional>

class Dialogs;
class KeyStore;
class QWidget;
struct Configuration;

// The password of a database file about to be made. A new file never gets the key that every
// copy of the program holds: whoever has the program would open the file, its copies and its
// backups anywhere. It gets the one the keyring keeps for that file, the password set.ini gives
// (an administrator's preset), or one the user chooses.
namespace firstPassword {

// The key a new file at `file` takes without asking; nullopt when the user must choose one.
std::optional<QString> known(const Configuration& configuration, KeyStore& keys,
                             const QString& file);

// Asks the user to choose one ("设置数据库密码": masked, twice, at least 8 characters, and
// whether this computer remembers it, which the keyring then does). Nullopt when cancelled.
std::optional<QString> choose(KeyStore& keys, Dialogs& dialogs, QWidget* window,
                              const QString& file);

} // namespace firstPassword
