#include "safety/DatabaseUnlock.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "os/Configuration.h"
#include "os/KeyStore.h"
#include "safety/PasswordDialog.h"

#include <QDir>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int passwordTries = 3;

QString databaseFileIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("okdata.db"));
}

} // namespace

DatabaseUnlock::DatabaseUnlock(Database& database, KeyStore& keys, Dialogs& dialogs,
                               QWidget* window)
    : m_database(database), m_keys(keys), m_dialogs(dialogs), m_window(window)
{
}

bool DatabaseUnlock::open(const Configuration& configuration, const QString& programFolder)
{
    // The keyring and the password dialog are the embedded file's; an ODBC source carries
    // its own credentials.
    if (configuration.engine != QLatin1String("sqlcipher"))
        return m_database.open(configuration, programFolder);

    const std::optional<QString> remembered = m_keys.read(databaseFileIn(programFolder));
    if (remembered && openWith(configuration, programFolder, *remembered))
        return true;
    if (remembered && !m_database.keyRejected())
        return false;
    if (openWith(configuration, programFolder, configuration.password))
        return true;
    return m_database.keyRejected() && askForPassword(configuration, programFolder);
}

bool DatabaseUnlock::openWith(const Configuration& configuration, const QString& programFolder,
                              const QString& key)
{
    Configuration keyed = configuration;
    keyed.password = key;
    return m_database.open(keyed, programFolder);
}

bool DatabaseUnlock::askForPassword(const Configuration& configuration,
                                    const QString& programFolder)
{
    const QString file = databaseFileIn(programFolder);
    PasswordDialog dialog(file, m_keys.isAvailable(), m_window);
    // The window it belongs to is not on the screen yet: the dialog comes up in the screen's
    // middle instead of over where the window will be.
    dialog.adjustSize();
    dialog.move(m_window->screen()->availableGeometry().center() - dialog.rect().center());
    for (int attempt = 0; attempt < passwordTries; ++attempt) {
        dialog.prepareTry(passwordTries - attempt - 1, attempt > 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (openWith(configuration, programFolder, dialog.password())) {
            // The keyring keeps the key that works, or none: one it kept before is stale.
            const bool kept =
                dialog.remember() ? m_keys.store(file, dialog.password()) : m_keys.forget(file);
            if (!kept && dialog.remember())
                m_dialogs.error(
                    QStringLiteral("密码没能存入这台电脑的密钥环，下次启动时还会询问密码。"));
            return true;
        }
        if (!m_database.keyRejected())
            return false;
    }
    return false;
}
