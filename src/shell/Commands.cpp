#include "shell/Commands.h"

#include "browse/CustomerGrid.h"
#include "common/Dialogs.h"
#include "edit/CustomerDeletion.h"
#include "edit/CustomerForm.h"
#include "form/MainForm.h"
#include "print/GridPrinting.h"
#include "search/SearchPanel.h"
#include "shell/MainWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QMenu>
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
                   MainWindow& window)
    : m_form(form), m_dialogs(dialogs), m_grid(grid), m_search(search),
      m_customerForm(customerForm), m_deletion(deletion), m_printing(printing), m_window(window)
{
    for (int index = 0; index < m_form.工具条1项目.size(); ++index)
        connect(m_form.工具条1项目[index], &QAction::triggered, this,
                [this, index] { onToolbarClick(index); });
    connectMenu(m_form.操作菜单->actions());
    connectMenu(m_form.弹出打印->actions());
    connectMenu(m_form.主窗口弹出窗口->actions());
    connect(m_form.返回基本设置里的按钮, &QPushButton::clicked, this, &Commands::leaveSettingsPage);
}

// Menu items run their command by their text; a pop-up item and its twin in the operation
// menu thus run the very same command, guard included.
void Commands::connectMenu(const QList<QAction*>& items)
{
    const std::pair<QString, void (Commands::*)()> commands[] = {
        {QStringLiteral("新增客户"), &Commands::addCustomer},
        {QStringLiteral("新增"), &Commands::addCustomer},
        {QStringLiteral("修改客户"), &Commands::viewModifyCustomer},
        {QStringLiteral("查看/修改"), &Commands::viewModifyCustomer},
        {QStringLiteral("删除客户"), &Commands::deleteCustomer},
        {QStringLiteral("删除"), &Commands::deleteCustomer},
        {QStringLiteral("查找客户"), &Commands::find},
        {QStringLiteral("打印"), &Commands::print},
        {QStringLiteral("打印预览"), &Commands::preview},
        {QStringLiteral("基本配置"), &Commands::openSettingsPage},
    };
    for (QAction* item : items) {
        if (item->text() == QStringLiteral("退出")) {
            connect(item, &QAction::triggered, &m_window, &MainWindow::exitProgram);
            continue;
        }
        for (const auto& [text, command] : commands)
            if (item->text() == text)
                connect(item, &QAction::triggered, this, command);
    }
}

void Commands::onToolbarClick(int index)
{
    switch (index) {
    case 1:
        addCustomer();
        break;
    case 2:
        viewModifyCustomer();
        break;
    case 3:
        deleteCustomer();
        break;
    case 4:
        find();
        break;
    case 6:
        print();
        break;
    case 7:
        openSettingsPage();
        break;
    case 9:
        showAbout();
        break;
    case 10:
        m_window.exitProgram();
        break;
    default:
        break;
    }
}

void Commands::addCustomer()
{
    // Refused, the command leaves the panel open; let through, the add page closes it.
    if (modifyModeOnEditPage())
        return refuse(saveOrReturnFirst);
    m_customerForm.beginAddCustomer();
}

void Commands::viewModifyCustomer()
{
    m_search.closeSearchPanel();
    if (modifyModeOnEditPage())
        return refuse(customerOnView);
    if (!onMainPage())
        return refuse(mainPageFirst);
    if (!m_grid.cursorOnCustomer())
        return refuse(QStringLiteral("请选择您要查看/修改的项目！"));
    m_customerForm.beginViewModifyCustomer();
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

bool Commands::modifyModeOnEditPage() const
{
    return m_form.选择夹1->currentWidget() == m_form.增修界面 && m_customerForm.inModifyMode();
}

bool Commands::onMainPage() const { return m_form.选择夹1->currentWidget() == m_form.主界面; }

void Commands::refuse(const QString& message) { m_dialogs.information(message); }
