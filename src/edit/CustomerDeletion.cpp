#include "edit/CustomerDeletion.h"

#include "browse/CategoryTree.h"
#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Database.h"
#include "edit/CustomerForm.h"
#include "edit/OperationLog.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "sound/SoundPlayer.h"
#include "widgets/GridControl.h"

#include <QPushButton>

namespace {

constexpr int minimumRows = 20; // header included

} // namespace

CustomerDeletion::CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs,
                                   SoundPlayer& sounds, CategoryTree& tree, OperationLog& log,
                                   CustomerForm& customerForm)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_sounds(sounds), m_tree(tree),
      m_log(log), m_customerForm(customerForm)
{
}

void CustomerDeletion::deleteViewedCustomer()
{
    GridControl* grid = m_form.主窗口高级表格;
    // The row the customer on view was opened from, whatever the grid's cursor did since.
    const int row = truncateToInt(parseNumberText(tag(m_form.保存客户信息按钮).toString()));
    if (m_dialogs.confirm(QStringLiteral("真要删除您查看的这条记录吗？-[") + grid->cellText(row, 1)
                          + QStringLiteral("]"))
        && deleteCustomerRow(row))
        m_customerForm.returnToMainPage();
}

void CustomerDeletion::deleteCustomerAt(int row)
{
    if (m_dialogs.confirm(QStringLiteral("真要删除这条记录吗？-[")
                          + m_form.主窗口高级表格->cellText(row, 1) + QStringLiteral("]")))
        deleteCustomerRow(row);
}

bool CustomerDeletion::deleteCustomerRow(int row)
{
    GridControl* grid = m_form.主窗口高级表格;
    const qint64 bh = truncateToInt64(parseNumberText(grid->cellText(row, 0)));
    const QString hostName = grid->cellText(row, 1);
    if (!m_database.execute(m_database.statements().deleteCustomer(bh))) {
        m_dialogs.information(QStringLiteral("删除错误，请重新操作！"));
        return false;
    }
    grid->deleteRow(row);
    // 19 customers left: column 0 gets the width a load of fewer than 20 customers gives it.
    if (grid->rowCount() == minimumRows)
        grid->setColumnWidth(0, 60);
    if (grid->rowCount() < minimumRows)
        grid->setRowCount(minimumRows);
    m_sounds.play(Sound::Delete);
    m_tree.rebuildCategoryTree();
    m_log.appendLogRow(hostName, QStringLiteral("删除"));
    return true;
}
