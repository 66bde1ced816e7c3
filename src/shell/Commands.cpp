#include "shell/Commands.h"

#include "browse/CustomerGrid.h"
#include "common/Dialogs.h"
#include "db/Customers.h"
#include "edit/CustomerDeletion.h"
#include "edit/CustomerForm.h"
#include "form/MainForm.h"
#include "ledger/AccountWindow.h"
#include "ledger/LedgerRows.h"
#include "print/GridPrinting.h"
#include "renewals/DueListWindow.h"
#include "report/GridExport.h"
#include "safety/BackupScheduler.h"
#include "safety/PasswordChange.h"
#include "safety/RestoreWindow.h"
#include "search/SearchPanel.h"
#include "statistics/StatisticsWindow.h"
#include "transfer/DatabaseMigration.h"
#include "transfer/ImportWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>

#include <utility>

namespace {

const QString customerOnView = QStringLiteral("您现在正在进行查看/修改操作！");
// The settings page says the same as add: leaving an open customer is what both refuse.
const QString saveOrReturnFirst =
    QStringLiteral("您现在正在进行查看/修改操作！请保存或返回主界面后再增加！");
const QString mainPageFirst = QStringLiteral("请返回到主界面选择项目后再进行该项操作！");

} // namespace

Commands::Commands(MainForm& form, Dialogs& dialogs, CustomerGrid& grid, SearchPanel& search,
                   CustomerForm& customerForm, CustomerDeletion& deletion, GridPrinting& printing,
                   BackupScheduler& backups, OnFirstUse<RestoreWindow>& restore,
                   PasswordChange& passwordChange, OnFirstUse<DueListWindow>& dueList,
                   OnFirstUse<StatisticsWindow>& statistics, OnFirstUse<ImportWindow>& importing,
                   DatabaseMigration& migration, OnFirstUse<AccountWindow>& account,
                   Database& database, const QString& programFolder)
    : m_form(form), m_dialogs(dialogs), m_grid(grid), m_search(search),
      m_customerForm(customerForm), m_deletion(deletion), m_printing(printing), m_backups(backups),
      m_restore(restore), m_passwordChange(passwordChange), m_dueList(dueList),
      m_statistics(statistics), m_importing(importing), m_migration(migration), m_account(account),
      m_database(database), m_programFolder(programFolder)
{
    // A pop-up item and its twin in the operation menu run the very same command, guard
    // included. The hidden toolbar entry under 退出软件 shows the about box.
    const std::pair<QAction*, void (Commands::*)()> commands[] = {
        {m_form.工具条1新增客户, &Commands::addCustomer},
        {m_form.工具条1修改客户, &Commands::viewModifyCustomer},
        {m_form.工具条1删除客户, &Commands::deleteCustomer},
        {m_form.工具条1查找客户, &Commands::find},
        {m_form.工具条1打印预览, &Commands::print},
        {m_form.工具条1基本设置, &Commands::openSettingsPage},
        {m_form.工具条1退出软件, &Commands::showAbout},
        {m_form.操作菜单新增客户, &Commands::addCustomer},
        {m_form.操作菜单修改客户, &Commands::viewModifyCustomer},
        {m_form.操作菜单删除客户, &Commands::deleteCustomer},
        {m_form.操作菜单查找客户, &Commands::find},
        {m_form.操作菜单打印, &Commands::print},
        {m_form.操作菜单打印预览, &Commands::preview},
        {m_form.操作菜单基本配置, &Commands::openSettingsPage},
        {m_form.弹出打印打印, &Commands::print},
        {m_form.弹出打印打印预览, &Commands::preview},
        {m_form.主窗口弹出窗口新增, &Commands::addCustomer},
        {m_form.主窗口弹出窗口查看修改, &Commands::viewModifyCustomer},
        {m_form.主窗口弹出窗口删除, &Commands::deleteCustomer},
        {m_form.数据安全菜单立即备份, &Commands::backUpNow},
        {m_form.数据安全菜单恢复备份, &Commands::openRestoreWindow},
        {m_form.数据安全菜单修改密码, &Commands::changePassword},
        {m_form.工具条1到期提醒, &Commands::showDueList},
        {m_form.操作菜单到期提醒, &Commands::showDueList},
        {m_form.工具条1统计, &Commands::showStatistics},
        {m_form.操作菜单统计, &Commands::showStatistics},
        {m_form.操作菜单导出, &Commands::exportCustomers},
        {m_form.主窗口弹出窗口导出, &Commands::exportCustomers},
        {m_form.操作菜单导出账目, &Commands::exportLedger},
        {m_form.操作菜单导入, &Commands::importFromCsv},
        {m_form.操作菜单从数据库导入, &Commands::importFromDatabase},
        {m_form.主窗口弹出窗口客户账目, &Commands::openCursorCustomerAccount},
    };
    for (const auto& [item, command] : commands)
        connect(item, &QAction::triggered, this, command);
    connect(m_form.操作菜单迁移到共享数据库, &QAction::triggered, &m_migration,
            &DatabaseMigration::migrateToServer);
    connect(m_form.操作菜单迁回本地数据库, &QAction::triggered, &m_migration,
            &DatabaseMigration::migrateToLocal);
    connect(m_form.操作菜单退出, &QAction::triggered, this, &Commands::exitRequested);
    // Reading again is safe on every page: an open customer is saved and deleted by its number.
    connect(m_form.工具条1刷新, &QAction::triggered, this, &Commands::refreshRequested);
    connect(m_form.操作菜单刷新, &QAction::triggered, this, &Commands::refreshRequested);
    connect(m_form.返回基本设置里的按钮, &QPushButton::clicked, this, &Commands::leaveSettingsPage);
    connect(m_form.客户账目按钮, &QPushButton::clicked, this, &Commands::openOpenedCustomerAccount);
}

void Commands::addCustomer()
{
    // Refused, the command leaves the panel open; let through, the add page closes it.
    if (modifyModeOnEditPage())
        return refuse(saveOrReturnFirst);
    m_search.closeSearchPanel();
    m_customerForm.beginAddCustomer();
}

void Commands::viewModifyCustomer()
{
    if (!mayOpenCustomer())
        return;
    if (!m_grid.cursorOnCustomer())
        return refuse(QStringLiteral("请选择您要查看/修改的项目！"));
    m_customerForm.beginViewModifyCustomer();
}

void Commands::viewModifyCustomerNumbered(qint64 number)
{
    if (!mayOpenCustomer())
        return;
    m_customerForm.beginViewModifyCustomer(number, m_grid.rowOfCustomer(number));
}

void Commands::deleteCustomer()
{
    m_search.closeSearchPanel();
    // Deleting the customer on view is the one command the modify page lets through.
    if (modifyModeOnEditPage())
        return m_deletion.deleteViewedCustomer();
    if (!onMainPage())
        return refuse(mainPageFirst);
    if (!m_grid.cursorOnCustomer())
        return refuse(QStringLiteral("请选择您要删除的项目！"));
    m_deletion.deleteCustomerAt(m_form.主窗口高级表格->cursorRow());
}

void Commands::find()
{
    if (m_form.选择夹1->currentWidget() == m_form.增修界面) {
        if (m_customerForm.inModifyMode())
            return refuse(
                QStringLiteral("您现在正在查看/修改增客户信息，请返回主界面再执行本操作！"));
        m_customerForm.returnToMainPage();
    }
    m_search.toggleSearchPanel();
}

void Commands::print()
{
    m_search.closeSearchPanel();
    if (!onMainPage())
        return refuse(mainPageFirst);
    m_printing.printCustomerList();
}

void Commands::preview()
{
    m_search.closeSearchPanel();
    if (!onMainPage())
        return refuse(mainPageFirst);
    m_printing.previewCustomerList();
}

void Commands::openSettingsPage()
{
    m_search.closeSearchPanel();
    if (modifyModeOnEditPage())
        return refuse(saveOrReturnFirst);
    // Nothing on the page is refreshed, and an add page left behind keeps what was typed.
    m_form.选择夹1->setCurrentWidget(m_form.基本设置);
}

void Commands::leaveSettingsPage() { m_form.选择夹1->setCurrentWidget(m_form.主界面); }

void Commands::showAbout()
{
    m_dialogs.information(QStringLiteral("关于"), QStringLiteral("欢迎使用墨鸢！"));
}

// A copy of the file whatever the page: it reads the database, never the window.
void Commands::backUpNow() { m_backups.backUpNow(); }

void Commands::openRestoreWindow()
{
    // The customer on view may not be in the backup: its save would then update nothing.
    if (modifyModeOnEditPage())
        return refuse(
            QStringLiteral("您现在正在进行查看/修改操作！请保存或返回主界面后再恢复备份！"));
    // The copy being written reads the very file a restore replaces.
    if (m_backups.isRunning())
        return refuse(QStringLiteral("备份还在进行中，请稍候再恢复。"));
    m_search.closeSearchPanel();
    m_restore->openRestoreWindow();
}

// Whatever the page: what is typed on the add/modify page stays, and is saved with the new key.
void Commands::changePassword() { m_passwordChange.changePassword(); }

// Both windows only read: they open whatever the page, beside it.
void Commands::showDueList() { m_dueList->openDueList(); }

void Commands::showStatistics() { m_statistics->openStatistics(); }

void Commands::exportCustomers()
{
    // The number and the three amounts are numbers in a workbook; everything else is text.
    const QList<int> numbers = {0, int(CustomerField::Price) + 1, int(CustomerField::Cost) + 1,
                                int(CustomerField::Profit) + 1};
    GridExport(*m_form.主窗口高级表格, m_dialogs, m_programFolder)
        .exportList(QStringLiteral("客户列表"), numbers);
}

void Commands::exportLedger()
{
    // Straight from the database, whatever the grid shows, a page at a time.
    LedgerRows rows(m_database);
    GridExport(rows, m_form.window, m_dialogs, m_programFolder)
        .exportList(QStringLiteral("账目"), LedgerRows::numberColumns());
}

void Commands::importFromCsv() { m_importing->openCsvImport(); }

void Commands::openCursorCustomerAccount()
{
    if (!m_grid.cursorOnCustomer())
        return refuse(QStringLiteral("请选择要查看账目的客户！"));
    const GridControl* grid = m_form.主窗口高级表格;
    openCustomerAccount(grid->cellText(grid->cursorRow(), 0).toLongLong());
}

void Commands::openOpenedCustomerAccount()
{
    // The button is enabled only while a customer is open for modifying.
    if (const std::optional<StoredCustomer>& opened = m_customerForm.openedCustomer())
        openCustomerAccount(opened->number);
}

void Commands::openCustomerAccount(qint64 number) { m_account->openAccount(number); }

void Commands::importFromDatabase() { m_importing->openDatabaseImport(); }

bool Commands::modifyModeOnEditPage() const
{
    return m_form.选择夹1->currentWidget() == m_form.增修界面 && m_customerForm.inModifyMode();
}

bool Commands::mayOpenCustomer()
{
    m_search.closeSearchPanel();
    if (modifyModeOnEditPage())
        refuse(customerOnView);
    else if (!onMainPage())
        refuse(mainPageFirst);
    else
        return true;
    return false;
}

bool Commands::onMainPage() const { return m_form.选择夹1->currentWidget() == m_form.主界面; }

void Commands::refuse(const QString& message) { m_dialogs.information(message); }
