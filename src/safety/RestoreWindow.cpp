#include "safety/RestoreWindow.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "os/BackupSettings.h"
#include "os/Clock.h"
#include "os/Configuration.h"
#include "safety/PasswordDialog.h"
#include "widgets/PlainText.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString sizeText(qint64 bytes)
{
    constexpr double kb = 1024.0;
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(qMax<qint64>(1, (bytes + 1023) / 1024));
    return QStringLiteral("%1 MB").arg(bytes / (kb * kb), 0, 'f', 1);
}

QString stateText(BackupCheck::State state)
{
    switch (state) {
    case BackupCheck::State::Intact:
        return QStringLiteral("完好");
    case BackupCheck::State::Damaged:
        return QStringLiteral("损坏");
    case BackupCheck::State::OtherKey:
        return QStringLiteral("密码不同");
    case BackupCheck::State::Missing:
        break;
    }
    return QStringLiteral("无法读取");
}

QString timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// A state is kept in the state cell itself, as the number of the enum; none while unchecked.
constexpr int stateRole = Qt::UserRole;

const QString kChecking = QStringLiteral("检查中…");

constexpr int backupPasswordTries = 3;

} // namespace

RestoreWindow::RestoreWindow(QWidget* parent, Dialogs& dialogs, const Clock& clock,
                             Database& database, const QString& programFolder,
                             const Configuration& configuration)
    : QDialog(parent), m_dialogs(dialogs), m_clock(clock), m_database(database),
      m_databaseFile(QDir(programFolder).filePath(QStringLiteral("okdata.db"))),
      m_backupFolder(BackupSettings::load(programFolder).folder), m_programFolder(programFolder),
      m_configuration(configuration)
{
    setObjectName(QStringLiteral("恢复备份窗口"));
    setWindowTitle(QStringLiteral("恢复备份"));
    setWindowModality(Qt::WindowModal);
    resize(560, 360);

    m_folderLabel = plainLabel(this);
    m_folderLabel->setObjectName(QStringLiteral("恢复备份窗口文件夹"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderLabel->setWordWrap(true);

    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("恢复备份窗口列表"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("大小"),
                                       QStringLiteral("客户数"), QStringLiteral("类别数"),
                                       QStringLiteral("状态")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setAlternatingRowColors(true);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->horizontalHeader()->setSectionResizeMode(TimeColumn, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setHighlightSections(false);

    m_statusLabel = plainLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("恢复备份窗口状态"));
    m_otherKeyHint = plainLabel(this);
    m_otherKeyHint->setObjectName(QStringLiteral("恢复备份窗口密码说明"));
    m_otherKeyHint->setWordWrap(true);
    m_otherKeyHint->hide();
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("恢复备份窗口进度"));
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(160);
    m_progress->hide();

    m_restoreButton = new QPushButton(QStringLiteral("恢复"), this);
    m_restoreButton->setObjectName(QStringLiteral("恢复备份窗口恢复"));
    m_restoreButton->setToolTip(
        QStringLiteral("用选中的备份替换现在的数据库（现在的数据库会先备份一份）"));
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("恢复备份窗口关闭"));

    auto* status = new QHBoxLayout;
    status->addWidget(m_statusLabel, 1);
    status->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restoreButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(status);
    layout->addWidget(m_otherKeyHint);
    layout->addLayout(buttons);

    connect(m_restoreButton, &QPushButton::clicked, this, &RestoreWindow::restoreSelectedBackup);
    connect(m_closeButton, &QPushButton::clicked, this, &RestoreWindow::reject);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &RestoreWindow::updateRestoreButton);
}

void RestoreWindow::offerCommand(QAction* command, const Configuration& configuration)
{
    const bool available = configuration.engine == QLatin1String("sqlcipher");
    command->setEnabled(available);
    if (!available)
        command->setToolTip(QStringLiteral("共享数据库由服务器的管理员备份"));
}

RestoreWindow::~RestoreWindow()
{
    if (m_stopChecks)
        *m_stopChecks = true;
    for (QThread* thread : findChildren<QThread*>())
        thread->wait();
}

void RestoreWindow::openRestoreWindow()
{
    listBackups();
    startChecks();
    show();
    raise();
    activateWindow();
}

void RestoreWindow::restoreAtStartUp(const QString& key)
{
    m_startUpKey = key;
    m_atStartUp = true;
    listBackups();
    startChecks();
    // Its WindowPlacement puts it in the middle of the screen: the main window is not on it yet.
    exec();
    m_atStartUp = false;
}

QString RestoreWindow::checkKey() const
{
    return m_database.isOpen() ? m_database.key() : m_startUpKey;
}

void RestoreWindow::listBackups()
{
    ++m_generation;
    m_checked = 0;
    m_entries = DatabaseRestore::list(m_backupFolder);
    m_folderLabel->setText(
        QStringLiteral("备份文件夹：%1").arg(QDir::toNativeSeparators(m_backupFolder)));
    m_list->clearContents();
    m_list->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const BackupEntry& entry = m_entries[row];
        m_list->setItem(row, TimeColumn, cell(timeText(entry.time)));
        m_list->setItem(row, SizeColumn, cell(sizeText(entry.size), Qt::AlignRight));
        m_list->setItem(row, CustomersColumn, cell(QString(), Qt::AlignRight));
        m_list->setItem(row, CategoriesColumn, cell(QString(), Qt::AlignRight));
        m_list->setItem(row, StateColumn, cell(kChecking));
    }
    if (!m_entries.isEmpty())
        m_list->selectRow(0);
    m_otherKeyHint->hide();
    m_statusLabel->setText(m_entries.isEmpty()
                               ? QStringLiteral("备份文件夹里还没有备份。")
                               : QStringLiteral("共 %1 份备份，正在检查…").arg(m_entries.size()));
    updateRestoreButton();
}

void RestoreWindow::startChecks()
{
    stopChecks();
    if (m_entries.isEmpty())
        return;
    m_progress->setRange(0, int(m_entries.size()));
    m_progress->setValue(0);
    m_progress->show();

    QStringList files;
    for (const BackupEntry& entry : m_entries)
        files << entry.file;
    const QString key = checkKey();
    const int generation = m_generation;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopChecks = stop;
    m_checker = QThread::create([this, files, key, generation, stop] {
        for (int row = 0; row < files.size() && !*stop; ++row) {
            const BackupCheck check = DatabaseRestore::check(files[row], key, stop.get());
            // A check cut short by the stop tells nothing about the backup.
            if (*stop)
                break;
            QMetaObject::invokeMethod(
                this, [this, generation, row, check] { showCheck(generation, row, check); },
                Qt::QueuedConnection);
        }
    });
    m_checker->setParent(this);
    QThread* checker = m_checker;
    connect(checker, &QThread::finished, this, [this, checker, generation] {
        checker->deleteLater();
        if (m_checker == checker)
            m_checker = nullptr;
        checksFinished(generation);
    });
    checker->start(QThread::LowPriority);
}

void RestoreWindow::stopChecks()
{
    // The check in progress ends within moments, in the middle of its statement, and is
    // deleted when it has; nothing here waits for it.
    if (m_stopChecks)
        *m_stopChecks = true;
    m_checker = nullptr;
}

void RestoreWindow::showCheck(int generation, int row, const BackupCheck& check)
{
    if (generation != m_generation || row >= m_list->rowCount())
        return;
    const bool intact = check.state == BackupCheck::State::Intact;
    m_list->item(row, CustomersColumn)
        ->setText(intact ? QString::number(check.customers) : QStringLiteral("—"));
    m_list->item(row, CategoriesColumn)
        ->setText(intact ? QString::number(check.categories) : QStringLiteral("—"));
    QTableWidgetItem* state = m_list->item(row, StateColumn);
    state->setText(stateText(check.state));
    state->setData(stateRole, int(check.state));
    // What is wrong with a damaged backup, on the state it explains and in the refusal of a
    // restore from it.
    state->setToolTip(check.reason);
    if (!intact)
        state->setForeground(QColor(0xc0, 0x00, 0x00));
    if (check.state == BackupCheck::State::OtherKey) {
        state->setToolTip(QStringLiteral("现在的密码打不开这份备份：它多半是修改密码之前的备份，"
                                         "用当时的密码加密；也可能文件已损坏。"));
        // The restored file gets the database's key when there is one to give it.
        m_otherKeyHint->setText(
            m_database.isOpen()
                ? QStringLiteral("标为“密码不同”的备份用的是别的密码，多半是修改密码之前的备份。"
                                 "要恢复其中一份，选中它，点“恢复”，再输入做这份备份时的密码；"
                                 "恢复后的数据库改用现在的密码。")
                : QStringLiteral("标为“密码不同”的备份用的不是墨鸢现有的密码（例如修改密码之前的"
                                 "备份）。要恢复其中一份，选中它，点“恢复”，再输入做这份备份时的"
                                 "密码；恢复后的数据库就用这个密码。"));
        m_otherKeyHint->show();
    }
    ++m_checked;
    if (!isRestoring()) {
        m_progress->setValue(m_checked);
        m_statusLabel->setText(QStringLiteral("共 %1 份备份，正在检查（%2/%1）…")
                                   .arg(m_entries.size())
                                   .arg(m_checked));
    }
    updateRestoreButton();
}

void RestoreWindow::checksFinished(int generation)
{
    if (generation != m_generation || isRestoring())
        return;
    m_progress->hide();
    int intact = 0;
    int otherKey = 0;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        intact += rowState(row) == BackupCheck::State::Intact;
        otherKey += rowState(row) == BackupCheck::State::OtherKey;
    }
    QString status = QStringLiteral("共 %1 份备份。").arg(m_entries.size());
    if (m_checked >= m_entries.size() && otherKey == 0)
        status = QStringLiteral("共 %1 份备份，其中 %2 份完好。").arg(m_entries.size()).arg(intact);
    else if (m_checked >= m_entries.size())
        status = QStringLiteral("共 %1 份备份，其中 %2 份完好，%3 份密码不同。")
                     .arg(m_entries.size())
                     .arg(intact)
                     .arg(otherKey);
    m_statusLabel->setText(status);
}

std::optional<BackupCheck::State> RestoreWindow::rowState(int row) const
{
    const QVariant state = m_list->item(row, StateColumn)->data(stateRole);
    if (!state.isValid())
        return std::nullopt;
    return BackupCheck::State(state.toInt());
}

void RestoreWindow::updateRestoreButton()
{
    m_restoreButton->setEnabled(!isRestoring() && !m_list->selectedItems().isEmpty());
}

void RestoreWindow::restoreSelectedBackup()
{
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (isRestoring() || selected.isEmpty())
        return;
    const int row = selected.first()->row();
    const BackupEntry entry = m_entries[row];
    const std::optional<BackupCheck::State> state = rowState(row);
    // A backup made under another password opens with the one the user gives for it.
    std::optional<QString> backupKey;
    if (state == BackupCheck::State::OtherKey) {
        backupKey = askBackupPassword(entry.file);
        if (!backupKey)
            return;
    } else if (state && *state != BackupCheck::State::Intact) {
        // A backup already known to be unusable is refused before anything is touched; one not
        // yet checked is checked by the restore itself.
        BackupCheck known;
        known.state = *state;
        known.reason = m_list->item(row, StateColumn)->toolTip();
        m_dialogs.error(DatabaseRestore::refusal(known, entry.file)
                        + QStringLiteral("\n\n数据库没有任何改变。"));
        return;
    }
    if (!m_dialogs.confirm(QStringLiteral("确定要把数据库恢复到 %1 的备份吗？\n\n"
                                          "恢复之前，现在的数据库会先备份一份；恢复之后，"
                                          "这份备份之后新增和修改的客户将从列表中消失，"
                                          "只保存在恢复前的那份备份里。")
                               .arg(timeText(entry.time))))
        return;

    stopChecks();
    // The program's key stays the file's: a backup of an earlier password is encrypted again
    // with it. Without an open database (at start-up) there is none to trust, and the file
    // keeps the key it opens with.
    m_restoreKey = m_database.isOpen() ? m_database.key() : backupKey.value_or(checkKey());
    m_keyNote.clear();
    if (backupKey && *backupKey != m_restoreKey)
        m_keyNote = QStringLiteral("这份备份原来用的是以前的密码；恢复后的数据库已改用现在的密码，"
                                   "以前的密码不再能打开它。");
    else if (backupKey)
        m_keyNote = QStringLiteral("恢复后的数据库仍用这份备份当时的密码：以后启动墨鸢时，"
                                   "请输入这个密码。");
    // The file is replaced under the main connection's feet otherwise; it is opened again
    // when the worker is done.
    m_database.close();
    showBusy(true);
    const QString databaseFile = m_databaseFile;
    const QString key = m_restoreKey;
    const QString folder = m_backupFolder;
    const QDateTime now = m_clock.now();
    m_restorer = QThread::create([this, databaseFile, key, entry, folder, now, backupKey] {
        m_outcome = DatabaseRestore::restore(databaseFile, key, entry.file, folder, now, backupKey);
    });
    m_restorer->setParent(this);
    connect(m_restorer, &QThread::finished, this,
            [this, time = entry.time] { finishRestore(time); });
    m_restorer->start();
}

void RestoreWindow::finishRestore(const QDateTime& backupTime)
{
    m_restorer->wait();
    m_restorer->deleteLater();
    m_restorer = nullptr;
    const RestoreOutcome outcome = m_outcome;
    Configuration keyed = m_configuration;
    keyed.password = m_restoreKey;
    const bool reopened =
        DatabaseRestore::reopen(m_database, keyed, m_programFolder, outcome, backupTime);
    showBusy(false);
    // The list first, so that the backup of the replaced file is in it, and being checked,
    // while the message is read.
    listBackups();
    startChecks();
    if (outcome.ok && reopened) {
        QString text = QStringLiteral("已恢复到 %1 的备份：其中有 %2 位客户、%3 个空间类型。")
                           .arg(timeText(backupTime))
                           .arg(outcome.customers)
                           .arg(outcome.categories);
        if (!outcome.safetyBackup.isEmpty())
            text += QStringLiteral("\n恢复之前的数据库已备份为：%1")
                        .arg(QDir::toNativeSeparators(outcome.safetyBackup));
        if (!m_keyNote.isEmpty())
            text += QStringLiteral("\n\n") + m_keyNote;
        // A backup from before the new file format was upgraded as it was opened.
        if (!m_database.upgradeNotice().isEmpty())
            text += QStringLiteral("\n\n") + m_database.upgradeNotice();
        m_dialogs.information(QStringLiteral("恢复备份"), text);
        // Start-up goes on with the restored file.
        if (m_atStartUp)
            accept();
    } else if (outcome.ok) {
        m_dialogs.error(QStringLiteral("备份已经恢复，但数据库没有能重新打开：\n%1\n\n"
                                       "客户列表将保持空白。请排除上述问题后重新启动墨鸢。")
                            .arg(m_database.openError()));
    } else {
        m_dialogs.error(outcome.error + QStringLiteral("\n\n数据库没有任何改变。"));
    }
    Q_EMIT restoreFinished(outcome.ok);
}

std::optional<QString> RestoreWindow::askBackupPassword(const QString& file)
{
    PasswordDialog dialog(PasswordDialog::Reason::OlderBackup, file, false, this);
    for (int attempt = 0; attempt < backupPasswordTries; ++attempt) {
        dialog.prepareTry(backupPasswordTries - attempt - 1, attempt > 0);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        setCursor(Qt::BusyCursor);
        const bool opens = DatabaseRestore::opensWith(file, dialog.password());
        unsetCursor();
        if (opens)
            return dialog.password();
    }
    m_dialogs.error(QStringLiteral("输入的密码打不开这份备份（密码不对，或者文件已损坏）：%1\n\n"
                                   "数据库没有任何改变。")
                        .arg(QDir::toNativeSeparators(file)));
    return std::nullopt;
}

void RestoreWindow::showBusy(bool restoring)
{
    m_list->setEnabled(!restoring);
    m_closeButton->setEnabled(!restoring);
    updateRestoreButton();
    if (restoring) {
        m_statusLabel->setText(QStringLiteral("正在恢复，请稍候…"));
        m_progress->setRange(0, 0);
        m_progress->show();
        setCursor(Qt::BusyCursor);
    } else {
        m_progress->hide();
        unsetCursor();
    }
}

void RestoreWindow::reject()
{
    // Closing in the middle would leave the window's owner without its connection.
    if (isRestoring())
        return;
    stopChecks();
    QDialog::reject();
}
