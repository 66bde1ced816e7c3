#include "edit/CustomerDeletion.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/DataChanges.h"
#include "db/Database.h"
#include "edit/CustomerForm.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "widgets/GridControl.h"

#include <QPushButton>

CustomerDeletion::CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs,
                                   DataChanges& changes, const CustomerForm& customerForm)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_changes(changes),
      m_customerForm(customerForm)
{
}

void CustomerDeletion::deleteViewedCustomer()
{
    GridControl* grid = m_form.主窗口高级表格;
    // The row the customer on view was opened from, whatever the grid's cursor did since.
    const int row = truncateToInt(parseNumberText(tag(m_form.保存客户信息按钮).toString()));
    const auto& opened = m_customerForm.openedCustomer();
    const bool gridShowsIt =
        !opened || truncateToInt64(parseNumberText(grid->cellText(row, 0))) == opened->bh;
    // A customer opened from another window (the due list, the statistics) may not be in the
    // grid at all: it is then named and deleted by its own number.
    const QString hostName =
        gridShowsIt ? grid->cellText(row, 1) : opened->fields.value(0).toDisplayText();
    if (!m_dialogs.confirm(QStringLiteral("真要删除您查看的这条记录吗？-[") + hostName
                           + QStringLiteral("]")))
        return;
    if (gridShowsIt)
        deleteCustomerRow(row);
    else
        deleteCustomerNumbered(opened->bh, hostName);
}

void CustomerDeletion::deleteCustomerAt(int row)
{
    if (m_dialogs.confirm(QStringLiteral("真要删除这条记录吗？-[")
                          + m_form.主窗口高级表格->cellText(row, 1) + QStringLiteral("]")))
        deleteCustomerRow(row);
}

void CustomerDeletion::deleteCustomerRow(int row)
{
    const GridControl* grid = m_form.主窗口高级表格;
    deleteCustomerNumbered(truncateToInt64(parseNumberText(grid->cellText(row, 0))),
                           grid->cellText(row, 1));
}

void CustomerDeletion::deleteCustomerNumbered(qint64 bh, const QString& hostName)
{
    if (!m_database.execute(m_database.statements().deleteCustomer(bh))) {
        m_dialogs.information(QStringLiteral("删除错误，请重新操作！"));
        return;
    }
    m_changes.announceCustomerDeleted(bh, hostName);
}
