#include "safety/DatabaseUnlock.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "os/Configuration.h"
#include "os/KeyStore.h"
#include "safety/FirstPassword.h"
#include "safety/PasswordDialog.h"
#include "safety/RememberKeyBox.h"
#include "widgets/DialogButtons.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int passwordTries = 3;

QString databaseFileIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("okdata.db"));
}

const QString kStaysEmpty = QStringLiteral("客户列表将保持空白。请排除上述问题后重新启动墨鸢。");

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

    const QString file = databaseFileIn(programFolder);
    if (!QFileInfo::exists(file))
        return create(configuration, programFolder);
    const std::optional<QString> remembered = m_keys.read(file);
    if (remembered && openWith(configuration, programFolder, *remembered))
        return true;
    if (remembered && !m_database.keyRejected())
        return false;
    if (openWith(configuration, programFolder, configuration.password))
        return true;
    // Without a key kept for the file, asking is the normal start, not a fault: the key every
    // installation starts with was only a guess.
    const bool keptKeyRefused = remembered.has_value() || configuration.passwordGiven;
    return m_database.keyRejected() && askForPassword(configuration, programFolder, keptKeyRefused);
}

bool DatabaseUnlock::create(const Configuration& configuration, const QString& programFolder)
{
    const QString file = databaseFileIn(programFolder);
    const std::optional<QString> key =
        firstPassword::forNewFile(configuration, m_keys, m_dialogs, m_window, file);
    if (!key) {
        m_passwordDeclined = true;
        return false;
    }
    return openWith(configuration, programFolder, *key);
}

QString DatabaseUnlock::error() const { return m_database.openError(); }

DatabaseUnlock::NextStep DatabaseUnlock::reportFailure()
{
    // A choice the user made, not a fault: said plainly, and the program ends.
    if (m_passwordDeclined) {
        m_dialogs.information(QStringLiteral("设置数据库密码"),
                              QStringLiteral("没有设置数据库密码，所以墨鸢没有新建数据库，"
                                             "现在退出。\n要开始使用墨鸢，请重新启动它，"
                                             "并设置一个数据库密码。"));
        return NextStep::EndProgram;
    }
    m_dialogs.error(error() + QStringLiteral("\n\n") + kStaysEmpty);
    return NextStep::StayEmpty;
}

bool DatabaseUnlock::openWith(const Configuration& configuration, const QString& programFolder,
                              const QString& key)
{
    Configuration keyed = configuration;
    keyed.password = key;
    return m_database.open(keyed, programFolder);
}

bool DatabaseUnlock::askForPassword(const Configuration& configuration,
                                    const QString& programFolder, bool keptKeyRefused)
{
    const QString file = databaseFileIn(programFolder);
    PasswordDialog dialog(keptKeyRefused ? PasswordDialog::Reason::KeptRefused
                                         : PasswordDialog::Reason::NoneKept,
                          file, m_keys.isAvailable(), m_window);
    centreOnScreen(&dialog, m_window);
    for (int attempt = 0; attempt < passwordTries; ++attempt) {
        dialog.prepareTry(passwordTries - attempt - 1, attempt > 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (openWith(configuration, programFolder, dialog.password())) {
            keepKeyAsChosen(m_keys, m_dialogs, file, dialog.password(), dialog.remember());
            return true;
        }
        if (!m_database.keyRejected())
            return false;
    }
    return false;
}
