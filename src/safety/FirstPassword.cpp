#include "safety/FirstPassword.h"

#include "common/Dialogs.h"
#include "os/Configuration.h"
#include "os/KeyStore.h"
#include "safety/PasswordChangeDialog.h"
#include "safety/RememberKeyBox.h"
#include "widgets/DialogButtons.h"

namespace firstPassword {

namespace {

// In the order in which the program tries keys when it opens the file later.
std::optional<QString> known(const Configuration& configuration, KeyStore& keys,
                             const QString& file)
{
    if (std::optional<QString> remembered = keys.read(file))
        return remembered;
    if (configuration.passwordGiven)
        return configuration.password;
    return std::nullopt;
}

std::optional<QString> choose(KeyStore& keys, Dialogs& dialogs, QWidget* window,
                              const QString& file)
{
    PasswordChangeDialog dialog(std::nullopt, keys.isAvailable(), dialogs, window);
    centreOnScreen(&dialog, window);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    keepKeyAsChosen(keys, dialogs, file, dialog.newPassword(), dialog.remember());
    return dialog.newPassword();
}

} // namespace

std::optional<QString> forNewFile(const Configuration& configuration, KeyStore& keys,
                                  Dialogs& dialogs, QWidget* window, const QString& file)
{
    if (std::optional<QString> key = known(configuration, keys, file))
        return key;
    return choose(keys, dialogs, window, file);
}

} // namespace firstPassword
