/*
 * Runs database backups on a worker thread, either from a timer when one is due or at the user's
 * command. Both ways lead through start, which creates the worker, and finish, which runs when the
 * thread ends, reports the outcome and emits backupFinished. A non-null m_worker means that a
 * backup is under way, and both entry points test it so that two never overlap.
 */
#include "safety/BackupScheduler.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "os/Clock.h"
#include "os/Configuration.h"

#include <QAction>
#include <QDir>
#include <QThread>

namespace {

constexpr int msPerHour = 60 * 60 * 1000;

} // namespace

BackupScheduler::BackupScheduler(MainForm& form, const Database& database, Dialogs& dialogs,
                                 const Clock& clock, const QString& programFolder,
                                 const Configuration& configuration)
    : m_database(database), m_dialogs(dialogs), m_clock(clock),
      m_settings(BackupSettings::load(programFolder)),
      m_available(configuration.engine == QLatin1String("sqlcipher"))
{
    QAction* command = form.数据安全菜单立即备份;
    command->setEnabled(m_available);
    if (!m_available)
        command->setToolTip(QStringLiteral("共享数据库由服务器的管理员备份"));
    m_interval.setInterval(m_settings.intervalHours * msPerHour);
    connect(&m_interval, &QTimer::timeout, this, &BackupScheduler::backUpIfDue);
}

BackupScheduler::~BackupScheduler()
{
    // Destroying a QThread that is still running aborts the program, so a backup under way holds
    // up the destructor until it is done.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void BackupScheduler::scheduleAutomaticBackups(int delayMs)
{
    if (!m_available)
        return;
    // The first check comes after the delay and later ones at each interval; both go through
    // backUpIfDue, so an early tick writes nothing unless a backup is due.
    QTimer::singleShot(delayMs, this, &BackupScheduler::backUpIfDue);
    m_interval.start();
}

void BackupScheduler::backUpIfDue()
{
    if (!m_worker && m_database.isOpen()
        && DatabaseBackup::isDue(m_settings.folder, m_settings.intervalHours, m_clock.now()))
        start(false);
}

void BackupScheduler::backUpNow()
{
    // With a shared database the command is disabled, and so cannot come here.
    if (m_worker) {
        m_dialogs.information(QStringLiteral("上一份备份还在进行中，请稍候再试。"));
        return;
    }
    if (!m_database.isOpen()) {
        m_dialogs.error(QStringLiteral("数据库没有打开，无法备份。"));
        return;
    }
    start(true);
}

void BackupScheduler::start(bool byUser)
{
    // Everything the worker needs is copied here, so the thread does not touch m_database or
    // m_clock.
    const QString file = m_database.embeddedFile();
    const QString key = m_database.key();
    const QString folder = m_settings.folder;
    const QDateTime now = m_clock.now();
    m_worker = QThread::create([this, file, key, folder, now] {
        m_outcome = DatabaseBackup::write(file, key, folder, now);
    });
    // With this object as the context, finish runs in its thread and not in the worker.
    connect(m_worker, &QThread::finished, this, [this, byUser] { finish(byUser); });
    m_worker->start(QThread::LowPriority);
}

void BackupScheduler::finish(bool byUser)
{
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;
    // m_worker is already null, so a new backup could start while a message is open. The copy
    // keeps this result from being overwritten.
    const BackupOutcome outcome = m_outcome;
    if (outcome.ok) {
        // Old backups are pruned only after a new one has succeeded, so failures do not use up the
        // stock.
        DatabaseBackup::prune(m_settings.folder, m_settings.keepNewest, m_clock.now().date());
        if (byUser)
            m_dialogs.information(QStringLiteral("立即备份"),
                                  QStringLiteral("备份完成：%1\n其中有 %2 位客户、%3 个空间类型。")
                                      .arg(QDir::toNativeSeparators(outcome.file))
                                      .arg(outcome.customers)
                                      .arg(outcome.categories));
    } else {
        // Nothing was written to the database; the next interval tries again.
        m_dialogs.error(QStringLiteral("备份没有完成，数据库本身没有任何改变。\n备份文件夹：%1\n"
                                       "原因：%2\n墨鸢会在 %3 小时后再试一次。")
                            .arg(QDir::toNativeSeparators(m_settings.folder), outcome.error)
                            .arg(m_settings.intervalHours));
    }
    Q_EMIT backupFinished(outcome);
}
