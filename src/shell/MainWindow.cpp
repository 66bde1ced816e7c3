#include "shell/MainWindow.h"

#include "browse/CategoryTree.h"
#include "browse/ColumnWidths.h"
#include "browse/CustomerGrid.h"
#include "browse/DetailBalloon.h"
#include "browse/ExpiryColours.h"
#include "db/DataChanges.h"
#include "edit/ChangeSounds.h"
#include "edit/CustomerDeletion.h"
#include "edit/CustomerForm.h"
#include "edit/OperationLog.h"
#include "form/MainFormBuilder.h"
#include "form/SearchProgress.h"
#include "ledger/AccountWindow.h"
#include "mail/Mailing.h"
#include "os/Clock.h"
#include "os/KeyStore.h"
#include "print/GridPrinting.h"
#include "renewals/DueListWindow.h"
#include "renewals/DueNotice.h"
#include "report/DialogPrinterChooser.h"
#include "safety/BackupScheduler.h"
#include "safety/DatabaseUnlock.h"
#include "safety/FirstPassword.h"
#include "safety/PasswordChange.h"
#include "safety/RestoreWindow.h"
#include "search/SearchPanel.h"
#include "settings/Appearance.h"
#include "settings/CategoryManager.h"
#include "settings/ShopDetails.h"
#include "settings/WindowSizing.h"
#include "shell/Banners.h"
#include "shell/Commands.h"
#include "shell/StatusClock.h"
#include "shell/SystemDesktop.h"
#include "sound/AudioSoundPlayer.h"
#include "statistics/StatisticsWindow.h"
#include "style/AppStyleSheet.h"
#include "style/MenuStyler.h"
#include "style/Skin.h"
#include "transfer/DatabaseMigration.h"
#include "transfer/ImportWindow.h"
#include "widgets/BalloonTip.h"
#include "widgets/ProgramFont.h"
#include "widgets/ProgramLocale.h"
#include "widgets/QtDialogs.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WorkProgress.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

// Resources compiled into the core library must be registered by name from outside it.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

namespace {

constexpr int automaticBackupDelayMs = 5000;
constexpr int automaticRemindersDelayMs = 60 * 1000;

// The seam the caller gave, or the real thing, owned by the window.
template <typename Real, typename Seam> Seam& givenOrOwn(Seam* given, std::unique_ptr<Seam>& own)
{
    if (given)
        return *given;
    own = std::make_unique<Real>();
    return *own;
}

} // namespace

MainWindow::MainWindow(const QString& programFolder, const WindowSeams& seams)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dialogs(givenOrOwn<QtDialogs>(seams.dialogs, m_ownDialogs)),
      m_sounds(givenOrOwn<AudioSoundPlayer>(seams.sounds, m_ownSounds)),
      m_clock(givenOrOwn<SystemClock>(seams.clock, m_ownClock)),
      m_desktop(givenOrOwn<SystemDesktop>(seams.desktop, m_ownDesktop)),
      m_printerChooser(givenOrOwn<DialogPrinterChooser>(seams.printerChooser, m_ownPrinterChooser)),
      m_keyStore(givenOrOwn<NoKeyStore>(seams.keyStore, m_ownKeyStore)),
      m_programFolder(programFolder),
      m_startUpReads(std::in_place, Configuration::settingsFile(programFolder)),
      m_configuration(Configuration::load(programFolder)),
      m_workingFolder(seams.workingFolder.isEmpty() ? WorkingFolder::defaultPath()
                                                    : seams.workingFolder),
      m_restoreWindow([this] { return makeRestoreWindow(); }),
      m_dueList([this] { return makeDueList(); }),
      m_statistics([this] { return makeStatistics(); }),
      m_importWindow([this] { return makeImportWindow(); }),
      m_accountWindow([this] { return makeAccountWindow(); })
{
    registerAssets();
    setObjectName(QStringLiteral("主窗口"));
    setWindowTitle(QStringLiteral("墨鸢"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/page-icon.ico")));
    programFont::install();
    programLocale::install(*this);
    setFixedSize(755, 473);

    m_form = buildMainForm(this, m_configuration);
    m_balloonTip = std::make_unique<BalloonTip>();
    m_searchProgress = std::make_unique<SearchProgress>(m_form);
    m_customerGrid =
        std::make_unique<CustomerGrid>(m_form, m_database, m_dialogs, *m_searchProgress);
    m_columnWidths = std::make_unique<ColumnWidths>(*m_form.主窗口高级表格, m_programFolder);
    // Placed in the middle of its screen when first shown; resizable and kept where the user
    // left it only when the settings page says so.
    m_windowSizing = new WindowSizing(m_form, m_dialogs, m_programFolder);
    m_windowSizing->restoreWindowSize();
    m_expiryColours = std::make_unique<ExpiryColours>(m_form, m_clock, m_programFolder);
    m_detailBalloon = std::make_unique<DetailBalloon>(m_form, m_database, m_dialogs, *m_balloonTip);
    m_searchPanel = std::make_unique<SearchPanel>(m_form, m_database, m_dialogs, m_sounds);
    m_categoryTree = std::make_unique<CategoryTree>(m_form, m_database);
    m_categoryManager = std::make_unique<CategoryManager>(m_form, m_database, m_dialogs);
    m_operationLog = std::make_unique<OperationLog>(m_form, m_sounds, m_clock);
    m_changeSounds = std::make_unique<ChangeSounds>(m_sounds);
    m_gridPrinting = std::make_unique<GridPrinting>(m_form, m_dialogs, m_clock, m_printerChooser,
                                                    m_programFolder);
    m_customerForm = std::make_unique<CustomerForm>(m_form, m_database, m_dialogs, m_clock);
    m_customerDeletion =
        std::make_unique<CustomerDeletion>(m_form, m_database, m_dialogs, *m_customerForm);
    m_styleSheet = std::make_unique<AppStyleSheet>();
    m_skin = std::make_unique<Skin>(*m_styleSheet);
    m_menuStyler = std::make_unique<MenuStyler>(*m_styleSheet);
    m_appearance =
        std::make_unique<Appearance>(m_form, *m_skin, *m_menuStyler, m_dialogs, m_programFolder);
    m_shopDetails = std::make_unique<ShopDetails>(m_form, m_dialogs, m_programFolder);
    m_statusClock = std::make_unique<StatusClock>(m_form, m_clock);
    m_banners = std::make_unique<Banners>(m_form, m_desktop, m_dialogs, m_configuration.homePage);
    m_backups = std::make_unique<BackupScheduler>(m_form, m_database, m_dialogs, m_clock,
                                                  m_programFolder, m_configuration);
    RestoreWindow::offerCommand(m_form.数据安全菜单恢复备份, m_configuration);
    m_passwordChange =
        std::make_unique<PasswordChange>(m_form, m_database, m_keyStore, m_dialogs, m_clock,
                                         *m_backups, m_programFolder, m_configuration);
    m_dueNotice = std::make_unique<DueNotice>(m_form, m_database, m_clock, m_programFolder);
    m_mailing = std::make_unique<Mailing>(m_form.window, m_database, m_dialogs, m_clock, m_keyStore,
                                          m_programFolder);
    // A new local file never takes the key every copy of the program holds.
    const auto newFileKey = [this](const QString& file) {
        return firstPassword::forNewFile(m_configuration, m_keyStore, m_dialogs, this, file);
    };
    m_migration = std::make_unique<DatabaseMigration>(m_database, m_dialogs, m_clock, newFileKey,
                                                      m_configuration, m_programFolder, this);
    DatabaseMigration::offerCommands(m_form.操作菜单迁移到共享数据库, m_form.操作菜单迁回本地数据库,
                                     m_configuration);
    m_commands = std::make_unique<Commands>(
        m_form, m_dialogs, *m_customerGrid, *m_searchPanel, *m_customerForm, *m_customerDeletion,
        *m_gridPrinting, *m_backups, m_restoreWindow, *m_passwordChange, m_dueList, m_statistics,
        m_importWindow, *m_migration, m_accountWindow, m_database, m_programFolder);
    wireBehaviours();
    startUp(seams.automaticBackups, seams.automaticReminders);
    m_startUpReads.reset();
}

MainWindow::~MainWindow() { shutDown(); }

void MainWindow::wireBehaviours()
{
    DataChanges* changes = &m_database.changes();
    // A due list that was never opened has nothing to show again.
    const auto reloadOpenDueList = [this] {
        if (DueListWindow* dueList = m_dueList.ifBuilt())
            dueList->reloadDueList();
    };
    // An account window that was never opened has nothing to follow.
    const auto account = [this](auto follow) {
        return [this, follow](const auto&... change) {
            if (AccountWindow* window = m_accountWindow.ifBuilt())
                (window->*follow)(change...);
        };
    };
    // Nor statistics that were never opened.
    const auto followInOpenStatistics = [this] {
        if (StatisticsWindow* statistics = m_statistics.ifBuilt())
            statistics->followChanges();
    };
    CustomerGrid* grid = m_customerGrid.get();
    CategoryTree* tree = m_categoryTree.get();
    OperationLog* log = m_operationLog.get();

    // A customer added: the log row, the sound, the grid read again, the tree.
    connect(changes, &DataChanges::customerAdded, log, &OperationLog::logCustomerAdded);
    connect(changes, &DataChanges::customerAdded, m_changeSounds.get(), &ChangeSounds::playAdded);
    connect(changes, &DataChanges::customerAdded, grid, [grid] { grid->loadCustomerGrid(); });
    connect(changes, &DataChanges::customerAdded, tree, &CategoryTree::rebuildCategoryTree);
    // Modified: the customer's grid row, the log row, the tree.
    connect(changes, &DataChanges::customerModified, grid, &CustomerGrid::showModifiedCustomer);
    connect(changes, &DataChanges::customerModified, log, &OperationLog::logCustomerModified);
    connect(changes, &DataChanges::customerModified, tree, &CategoryTree::rebuildCategoryTree);
    // Deleted: the grid row goes, the sound, the tree, the log row, and last the add/modify
    // page leaves a customer on view that is gone.
    connect(changes, &DataChanges::customerDeleted, grid, &CustomerGrid::removeDeletedCustomer);
    connect(changes, &DataChanges::customerDeleted, m_changeSounds.get(),
            &ChangeSounds::playDeleted);
    connect(changes, &DataChanges::customerDeleted, tree, &CategoryTree::rebuildCategoryTree);
    connect(changes, &DataChanges::customerDeleted, log, &OperationLog::logCustomerDeleted);
    connect(changes, &DataChanges::customerDeleted, m_customerForm.get(),
            &CustomerForm::leaveDeletedCustomer);
    // Another seat's change or deletion, found here when a guarded write took nothing: the
    // views follow it as they follow our own, but there is no sound and no log row, since
    // nothing was done here.
    connect(changes, &DataChanges::customerChangedElsewhere, grid,
            &CustomerGrid::showStoredCustomer);
    connect(changes, &DataChanges::customerChangedElsewhere, tree,
            &CategoryTree::rebuildCategoryTree);
    connect(changes, &DataChanges::customerChangedElsewhere, m_customerForm.get(),
            &CustomerForm::showChangedElsewhere);
    connect(changes, &DataChanges::customerDeletedElsewhere, grid,
            &CustomerGrid::removeDeletedCustomer);
    connect(changes, &DataChanges::customerDeletedElsewhere, tree,
            &CategoryTree::rebuildCategoryTree);
    connect(changes, &DataChanges::customerDeletedElsewhere, m_customerForm.get(),
            &CustomerForm::leaveDeletedCustomer);
    // Renewed: the customers' expiry cells and the log rows. The tree shows no expiry, so it
    // keeps its nodes (and a rebuild would cost a large list a noticeable pause for nothing).
    connect(changes, &DataChanges::customersRenewed, grid, &CustomerGrid::showRenewedCustomers);
    connect(changes, &DataChanges::customersRenewed, log, &OperationLog::logCustomersRenewed);
    // Imported: one log row for the whole import, then every view that shows customers or
    // categories reads again (an import may have brought new space types).
    connect(changes, &DataChanges::customersImported, log, &OperationLog::logCustomersImported);
    connect(changes, &DataChanges::customersImported, grid, [grid] { grid->loadCustomerGrid(); });
    connect(changes, &DataChanges::customersImported, tree, &CategoryTree::rebuildCategoryTree);
    connect(changes, &DataChanges::customersImported, m_categoryManager.get(),
            &CategoryManager::reloadCategoryGrid);
    connect(changes, &DataChanges::customersImported, m_customerForm.get(),
            &CustomerForm::reloadSpaceTypeCombo);
    // An open account follows its customer: entries written or voided (here or by a writer of
    // money), a renewal, a change, a deletion, the whole file put back.
    connect(changes, &DataChanges::ledgerChanged, this, account(&AccountWindow::followLedger));
    connect(changes, &DataChanges::customersRenewed, this, account(&AccountWindow::followRenewals));
    const auto followCustomer = account(&AccountWindow::followCustomer);
    connect(changes, &DataChanges::customerModified, this,
            [followCustomer](const CustomerRecord& customer) { followCustomer(customer.number); });
    connect(changes, &DataChanges::customerChangedElsewhere, this,
            [followCustomer](const StoredCustomer& now) { followCustomer(now.number); });
    connect(changes, &DataChanges::customerDeleted, this,
            [followCustomer](qint64 number, const QString&) { followCustomer(number); });
    connect(changes, &DataChanges::customerDeletedElsewhere, this, followCustomer);
    const auto reloadAccount = account(&AccountWindow::reloadAccount);
    connect(changes, &DataChanges::databaseReplaced, this, [reloadAccount] { reloadAccount(); });
    // After any change of the customers (renewals included): an open due list reads again, and
    // the toolbar counts who is due.
    connect(changes, &DataChanges::customersChanged, this, reloadOpenDueList);
    connect(changes, &DataChanges::customersChanged, m_dueNotice.get(), &DueNotice::showDueCount);
    // After any change of the customers, their categories or the ledger, open statistics read
    // again (once, after the other views).
    connect(changes, &DataChanges::customersChanged, this, followInOpenStatistics);
    connect(changes, &DataChanges::ledgerChanged, this, followInOpenStatistics);
    connect(changes, &DataChanges::categoryAdded, this, followInOpenStatistics);
    connect(changes, &DataChanges::categoryRenamed, this, followInOpenStatistics);
    connect(changes, &DataChanges::categoryDeleted, this, followInOpenStatistics);
    // A category added, renamed or deleted (the settings page's own grid has followed
    // already): the add page's space types, then the tree, both in place.
    connect(
        changes, &DataChanges::categoryAdded, m_customerForm.get(),
        [form = m_customerForm.get()](qint64, const QString& name) { form->addSpaceType(name); });
    connect(changes, &DataChanges::categoryAdded, tree, &CategoryTree::appendCategoryNode);
    connect(changes, &DataChanges::categoryRenamed, tree, &CategoryTree::renameCategoryNode);
    connect(changes, &DataChanges::categoryDeleted, tree, &CategoryTree::removeCategoryNode);
    // The whole file replaced by a backup: every view reads again, as at start-up, and the
    // log says which backup came back.
    connect(changes, &DataChanges::databaseReplaced, tree, &CategoryTree::rebuildCategoryTree);
    connect(changes, &DataChanges::databaseReplaced, m_categoryManager.get(),
            &CategoryManager::reloadCategoryGrid);
    connect(changes, &DataChanges::databaseReplaced, grid, [grid] { grid->loadCustomerGrid(); });
    connect(changes, &DataChanges::databaseReplaced, m_customerForm.get(),
            &CustomerForm::reloadSpaceTypeCombo);
    connect(changes, &DataChanges::databaseReplaced, log, &OperationLog::logDatabaseRestored);
    connect(changes, &DataChanges::databaseReplaced, this, reloadOpenDueList);
    connect(changes, &DataChanges::databaseReplaced, m_dueNotice.get(), &DueNotice::showDueCount);

    // The tree and the search panel choose what the grid shows; a tree click first closes the
    // search panel.
    connect(tree, &CategoryTree::currentNodeChanged, m_searchPanel.get(),
            &SearchPanel::closeSearchPanel);
    connect(tree, &CategoryTree::customersChosen, grid, &CustomerGrid::loadCustomerGrid);
    connect(tree, &CategoryTree::noCustomersChosen, grid, &CustomerGrid::emptyCustomerGrid);
    connect(tree, &CategoryTree::customerChosen, m_detailBalloon.get(),
            &DetailBalloon::showCustomerBalloonAtMouse);
    connect(m_searchPanel.get(), &SearchPanel::customersFound, grid,
            &CustomerGrid::loadCustomerGrid);

    // 刷新: what others changed at their seats shows. The grid reads its customers again, then
    // the tree its counts (and with them the status bar's total), each keeping its choice.
    connect(m_commands.get(), &Commands::refreshRequested, grid, &CustomerGrid::reloadCustomerGrid);
    connect(m_commands.get(), &Commands::refreshRequested, tree,
            &CategoryTree::refreshCategoryTree);
    connect(m_commands.get(), &Commands::refreshRequested, this, reloadOpenDueList);
    connect(m_commands.get(), &Commands::refreshRequested, this,
            [reloadAccount] { reloadAccount(); });
    connect(m_commands.get(), &Commands::refreshRequested, m_dueNotice.get(),
            &DueNotice::showDueCount);

    // The commands that gestures and the window start.
    connect(grid, &CustomerGrid::openCustomerRequested, m_commands.get(),
            &Commands::viewModifyCustomer);
    connect(m_commands.get(), &Commands::exitRequested, this, &MainWindow::exitProgram);

    // Reminders by mail: the settings and the log from the data safety menu.
    Mailing* mailing = m_mailing.get();
    connect(m_form.数据安全菜单邮件设置, &QAction::triggered, mailing,
            [mailing] { mailing->openMailSettings(); });
    connect(m_form.数据安全菜单发送记录, &QAction::triggered, mailing,
            [mailing] { mailing->openSentLog(); });
}

RestoreWindow& MainWindow::restoreWindow() { return *m_restoreWindow; }

DueListWindow& MainWindow::dueList() { return *m_dueList; }

StatisticsWindow& MainWindow::statistics() { return *m_statistics; }

ImportWindow& MainWindow::importWindow() { return *m_importWindow; }

AccountWindow& MainWindow::accountWindow() { return *m_accountWindow; }

std::unique_ptr<RestoreWindow> MainWindow::makeRestoreWindow()
{
    auto restore = std::make_unique<RestoreWindow>(m_form.window, m_dialogs, m_clock, m_database,
                                                   m_programFolder, m_configuration);
    new WindowPlacement(*restore, m_programFolder, QStringLiteral("恢复备份窗口"));
    return restore;
}

std::unique_ptr<DueListWindow> MainWindow::makeDueList()
{
    auto dueList = std::make_unique<DueListWindow>(m_form.window, m_database, m_dialogs, m_clock,
                                                   m_desktop, m_printerChooser, m_programFolder);
    new WindowPlacement(*dueList, m_programFolder, QStringLiteral("到期提醒窗口"));
    connect(dueList.get(), &DueListWindow::openCustomerRequested, this,
            &MainWindow::openChosenCustomer);
    connect(dueList.get(), &DueListWindow::accountRequested, m_commands.get(),
            &Commands::openCustomerAccount);
    Mailing* mailing = m_mailing.get();
    connect(dueList.get(), &DueListWindow::remindersRequested, mailing, &Mailing::sendReminders);
    connect(dueList.get(), &DueListWindow::mailSettingsRequested, mailing,
            [mailing] { mailing->openMailSettings(); });
    connect(dueList.get(), &DueListWindow::sentLogRequested, mailing, [mailing](qint64 customer) {
        mailing->openSentLog(customer < 0 ? std::nullopt : std::optional<qint64>(customer));
    });
    return dueList;
}

std::unique_ptr<StatisticsWindow> MainWindow::makeStatistics()
{
    auto statistics = std::make_unique<StatisticsWindow>(
        m_form.window, m_database, m_dialogs, m_clock, m_printerChooser, m_programFolder);
    new WindowPlacement(*statistics, m_programFolder, QStringLiteral("统计窗口"));
    connect(statistics.get(), &StatisticsWindow::openCustomerRequested, this,
            &MainWindow::openChosenCustomer);
    return statistics;
}

std::unique_ptr<AccountWindow> MainWindow::makeAccountWindow()
{
    auto account = std::make_unique<AccountWindow>(m_form.window, m_database, m_dialogs, m_clock,
                                                   m_printerChooser, m_programFolder);
    new WindowPlacement(*account, m_programFolder, QStringLiteral("客户账目窗口"));
    Mailing* mailing = m_mailing.get();
    connect(account.get(), &AccountWindow::sentLogRequested, mailing,
            [mailing](qint64 customer) { mailing->openSentLog(customer); });
    return account;
}

std::unique_ptr<ImportWindow> MainWindow::makeImportWindow()
{
    auto import = std::make_unique<ImportWindow>(m_form.window, m_database, m_dialogs, m_clock);
    new WindowPlacement(*import, m_programFolder, QStringLiteral("导入窗口"));
    return import;
}

// A customer chosen in the due list or the statistics comes up on this window's page.
void MainWindow::openChosenCustomer(qint64 number)
{
    m_commands->viewModifyCustomerNumbered(number);
    raise();
    activateWindow();
}

void MainWindow::startUp(bool automaticBackups, bool automaticReminders)
{
    m_dialogs.beginStartUp();
    // An oversized set.ini reads as missing; the user learns why every setting is its default.
    const QString settingsFile = Configuration::settingsFile(m_programFolder);
    if (IniFile::tooLarge(settingsFile))
        m_dialogs.error(IniFile::refusal(settingsFile));
    m_detailBalloon->attachToCustomerGrid();
    m_searchPanel->installSearchTextFilter();
    m_workingFolder.recreate();
    m_operationLog->installDrawerPictures();
    // An older database gets its ledger as it is first opened here, from the customer list,
    // which takes a while for a long one; a restored older backup the same way.
    m_database.setUpgradeProgress(WorkProgress(this, QStringLiteral("数据库升级"),
                                               QStringLiteral("正在为现有的客户建立账目，"
                                                              "每位客户一笔新购……")));
    // The one report of a database that did not open. The views stay empty instead of each
    // of them failing to read with a message of its own.
    DatabaseUnlock unlock(m_database, m_keyStore, m_dialogs, this);
    DatabaseUnlock::NextStep next = DatabaseUnlock::NextStep::StayEmpty;
    if (!unlock.open(m_configuration, m_programFolder))
        next = unlock.reportFailure(m_configuration, m_programFolder);
    else if (!m_database.upgradeNotice().isEmpty())
        m_dialogs.information(QStringLiteral("数据库升级"), m_database.upgradeNotice());
    m_endsAtStartUp = next == DatabaseUnlock::NextStep::EndProgram;
    m_categoryTree->rebuildCategoryTree();
    m_categoryManager->reloadCategoryGrid();
    m_customerGrid->setupCustomerGridHeader();
    m_columnWidths->restoreColumnWidths();
    if (m_database.isOpen())
        m_customerGrid->loadCustomerGrid();
    m_appearance->restoreAppearance();
    // Once every view stands, so that a backup put back reaches them as any restore does; the
    // rest of start-up then goes on with the restored file.
    if (next == DatabaseUnlock::NextStep::RestoreBackup)
        restoreWindow().restoreAtStartUp(unlock.keyForBackups());
    m_passwordChange->showKeyNotice();
    m_dueNotice->showDueCount();
    m_statusClock->showClock();
    // A few seconds in, when the window is up and the first clicks are done.
    if (m_database.isOpen() && automaticBackups)
        m_backups->scheduleAutomaticBackups(automaticBackupDelayMs);
    // A minute in, then every hour: what is due goes out while the program runs.
    if (m_database.isOpen() && automaticReminders)
        m_mailing->scheduleAutomaticSending(automaticRemindersDelayMs);
    m_dialogs.endStartUp();
}

void MainWindow::shutDown()
{
    m_windowSizing->saveWindowSize();
    m_columnWidths->saveColumnWidths();
    m_database.close();
    m_workingFolder.remove();
}

void MainWindow::exitProgram()
{
    if (!m_dialogs.question(QStringLiteral("询问"), QStringLiteral("真的要退出管理系统吗？")))
        return;
    // Closing happens after this command has returned, and the close box's question is
    // not asked again.
    QTimer::singleShot(0, this, [this] {
        m_exitConfirmed = true;
        close();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_exitConfirmed
        || m_dialogs.question(QStringLiteral("提示："), QStringLiteral("真的要退出墨鸢吗？")))
        event->accept();
    else
        event->ignore();
}
