#include "safety/DatabaseUnlock.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "db/safety/DatabaseRestore.h"
#include "os/BackupSettings.h"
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
    m_keyForBackups = remembered.value_or(configuration.password);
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

DatabaseUnlock::NextStep DatabaseUnlock::reportFailure(const Configuration& configuration,
                                                       const QString& programFolder)
{
    // A choice the user made, not a fault: said plainly, and the program ends.
    if (m_passwordDeclined) {
        m_dialogs.information(QStringLiteral("设置数据库密码"),
                              QStringLiteral("没有设置数据库密码，所以墨鸢没有新建数据库，"
                                             "现在退出。\n要开始使用墨鸢，请重新启动它，"
                                             "并设置一个数据库密码。"));
        return NextStep::EndProgram;
    }
    const QList<BackupEntry> backups =
        configuration.engine == QLatin1String("sqlcipher")
            ? DatabaseRestore::list(BackupSettings::load(programFolder).folder)
            : QList<BackupEntry>();
    if (backups.isEmpty()) {
        m_dialogs.error(error() + QStringLiteral("\n\n") + kStaysEmpty);
        return NextStep::StayEmpty;
    }
    const std::optional<int> choice = m_dialogs.choose(
        QStringLiteral("数据库无法打开"),
        error()
            + QStringLiteral("\n\n备份文件夹里有 %1 份备份。点“从备份恢复”，墨鸢会检查每一份"
                             "备份；您选一份完好的放回原处后，墨鸢照常启动。\n"
                             "不恢复的话，")
                  .arg(backups.size())
            + kStaysEmpty,
        {QStringLiteral("从备份恢复"), QStringLiteral("不恢复")});
    return choice == 0 ? NextStep::RestoreBackup : NextStep::StayEmpty;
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
        // A file that a typed password does not open may have lost its first page: its
        // backups are then under the password the user knows.
        m_keyForBackups = dialog.password();
        if (openWith(configuration, programFolder, dialog.password())) {
            keepKeyAsChosen(m_keys, m_dialogs, file, dialog.password(), dialog.remember());
            return true;
        }
        if (!m_database.keyRejected())
            return false;
    }
    return false;
}
