#include "safety/PasswordChange.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "db/safety/DatabaseRekey.h"
#include "form/MainForm.h"
#include "os/BackupSettings.h"
#include "os/Clock.h"
#include "os/KeyStore.h"
#include "os/SecretMemory.h"
#include "safety/BackupScheduler.h"
#include "safety/PasswordChangeDialog.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThread>

PasswordChange::PasswordChange(MainForm& form, Database& database, KeyStore& keys, Dialogs& dialogs,
                               const Clock& clock, BackupScheduler& backups,
                               const QString& programFolder, const Configuration& configuration)
    : m_form(form), m_database(database), m_keys(keys), m_dialogs(dialogs), m_clock(clock),
      m_backups(backups), m_programFolder(programFolder), m_configuration(configuration)
{
    QAction* command = m_form.数据安全菜单修改密码;
    const bool embedded = configuration.engine == QLatin1String("sqlcipher");
    command->setEnabled(embedded);
    if (!embedded)
        command->setToolTip(QStringLiteral("共享数据库的密码由服务器的管理员管理"));
}

void PasswordChange::showKeyNotice()
{
    m_form.默认密码提示标签->setVisible(m_database.isOpen()
                                        && m_database.key() == Configuration::defaultPassword());
}

void PasswordChange::changePassword()
{
    if (!m_database.isOpen() || m_database.embeddedFile().isEmpty()) {
        m_dialogs.error(QStringLiteral("数据库没有打开，无法修改密码。"));
        return;
    }
    if (m_backups.isRunning()) {
        m_dialogs.information(QStringLiteral("备份正在进行中，请等它完成后再修改密码。"));
        return;
    }
    QString oldKey = m_database.key();
    // Once the file is under the new key, nothing needs the old one: it is wiped after the
    // dialog that was shown it, unless the file still opens with it.
    const auto wipeOldKey = qScopeGuard([&oldKey] { secretMemory::wipe(oldKey); });
    PasswordChangeDialog dialog(oldKey, m_keys.isAvailable(), m_dialogs, m_form.window);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const RekeyOutcome outcome = rekey(oldKey, dialog.newPassword());
    showKeyNotice();
    if (!outcome.ok) {
        m_dialogs.error(outcome.error);
        return;
    }
    keepKey(dialog.newPassword(), dialog.remember(), outcome);
}

RekeyOutcome PasswordChange::rekey(const QString& oldKey, const QString& newKey)
{
    const QString file = m_database.embeddedFile();
    const QString folder = BackupSettings::load(m_programFolder).folder;
    const QDateTime now = m_clock.now();
    RekeyOutcome outcome;
    m_database.close();

    QProgressDialog busy(QStringLiteral("正在备份数据库并修改密码，请稍候……"), QString(), 0, 0,
                         m_form.window);
    busy.setWindowTitle(QStringLiteral("修改数据库密码"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    busy.show();
    QEventLoop loop;
    QThread* worker = QThread::create(
        [&] { outcome = DatabaseRekey::change(file, oldKey, newKey, folder, now); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    busy.close();

    // The file opens with one of the two keys whatever happened; the new one first.
    Configuration keyed = m_configuration;
    for (const QString& key : {newKey, oldKey}) {
        keyed.password = key;
        if (m_database.open(keyed, m_programFolder) || !m_database.keyRejected())
            break;
    }
    if (!m_database.isOpen()) {
        outcome.ok = false;
        outcome.error += QStringLiteral("\n\n") + m_database.openError();
    }
    return outcome;
}

void PasswordChange::keepKey(const QString& key, bool remember, const RekeyOutcome& outcome)
{
    const QString file = m_database.embeddedFile();
    QStringList notes;
    // The keyring keeps the new key or none: the old one no longer opens anything.
    if (remember ? !m_keys.store(file, key) : !m_keys.forget(file))
        notes << (remember
                      ? QStringLiteral("新密码没能存入这台电脑的密钥环，下次启动时会询问密码。")
                      : QStringLiteral("密钥环中的旧密码没能删除，下次启动时会询问密码。"));
    if (!Configuration::removePassword(m_programFolder))
        notes << QStringLiteral("set.ini 中的旧密码没能删除：请打开 %1，删去 [数据库] 一节的"
                                "“密码”一行。")
                     .arg(QDir::toNativeSeparators(Configuration::settingsFile(m_programFolder)));
    QString text =
        QStringLiteral("数据库密码已经修改。\n修改前的数据库已备份到：%1（用原密码加密）。")
            .arg(QDir::toNativeSeparators(outcome.backupFile));
    // The change stands whether or not the copy under the new key was made; without it, no
    // backup opens with the new password until the next one is taken.
    if (!outcome.newKeyBackupFile.isEmpty())
        text += QStringLiteral("\n修改后的数据库已备份到：%1（用新密码加密）。")
                    .arg(QDir::toNativeSeparators(outcome.newKeyBackupFile));
    else
        notes << QStringLiteral("用新密码加密的备份没有完成：%1\n现在的备份都要用原密码才能打开，"
                                "请排除问题后用“数据安全”中的“立即备份”再备份一次。")
                     .arg(outcome.newKeyBackupError);
    text +=
        QStringLiteral("\n\n修改前的备份都用原密码加密。要从其中一份恢复，在“恢复备份”中选中它，"
                       "点“恢复”，再输入原密码即可；恢复后的数据库改用新密码。");
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
    m_dialogs.information(QStringLiteral("修改数据库密码"), text);
}
