#include "edit/CustomerDeletion.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/CustomerWrites.h"
#include "db/Database.h"
#include "edit/ChangedFields.h"
#include "edit/CustomerForm.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "widgets/GridControl.h"

#include <QPushButton>

namespace {

const QString deleteFailed = QStringLiteral("删除错误，请重新操作！");

} // namespace

CustomerDeletion::CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs,
                                   const CustomerForm& customerForm)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_customerForm(customerForm)
{
}

void CustomerDeletion::deleteViewedCustomer()
{
    GridControl* grid = m_form.主窗口高级表格;
    // The row the customer on view was opened from, whatever the grid's cursor did since.
    const int row = truncateToInt(parseNumberText(tag(m_form.保存客户信息按钮).toString()));
    const auto& opened = m_customerForm.openedCustomer();
    const bool gridShowsIt =
        !opened || truncateToInt64(parseNumberText(grid->cellText(row, 0))) == opened->number;
    // A customer opened from another window (the due list, the statistics) may not be in the
    // grid at all: it is then named by the page's own reading.
    const QString hostName = gridShowsIt ? grid->cellText(row, 1)
                                         : opened->value(CustomerField::HostName).toDisplayText();
    if (!m_dialogs.confirm(QStringLiteral("真要删除您查看的这条记录吗？-[") + hostName
                           + QStringLiteral("]")))
        return;
    // The page shows the customer as it was read when opened: that is the row that goes.
    if (opened)
        deleteAsShown(*opened, hostName);
    else
        deleteCustomerRow(row);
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
    const qint64 number = truncateToInt64(parseNumberText(grid->cellText(row, 0)));
    // The grid keeps only the texts it shows, not the stored values a guarded delete binds:
    // the stored row is read and held against the texts, and then deleted as read.
    Recordset stored = m_database.query(m_database.statements().selectCustomer(number));
    if (!stored.isOpen()) {
        m_dialogs.information(deleteFailed);
        return;
    }
    if (stored.atEnd()) {
        stored.close();
        tellDeletedElsewhere(number);
        return;
    }
    const StoredCustomer now = Customers::stored(stored);
    stored.close();
    QStringList shown;
    // The grid shows the fields in their order after the number.
    for (const CustomerField field : Customers::fields())
        shown << grid->cellText(row, int(field) + 1);
    QString hostName = grid->cellText(row, 1);
    const QStringList changes = ChangedFields(m_form).between(shown, now);
    if (!changes.isEmpty()) {
        if (!deleteAsItIsNow(now, changes))
            return;
        hostName = now.gridText(CustomerField::HostName);
    }
    deleteAsShown(now, hostName);
}

void CustomerDeletion::deleteAsShown(StoredCustomer shown, QString hostName)
{
    for (;;) {
        const std::optional<qint64> deleted =
            CustomerWrites(m_database).deleteAsShown(shown, hostName);
        if (!deleted) {
            m_dialogs.information(deleteFailed);
            return;
        }
        // A driver that cannot count rows (-1) leaves the guarded delete to stand on its own.
        if (*deleted != 0)
            break;
        Recordset stored = m_database.query(m_database.statements().selectCustomer(shown.number));
        if (!stored.isOpen()) {
            m_dialogs.information(deleteFailed);
            return;
        }
        if (stored.atEnd()) {
            stored.close();
            tellDeletedElsewhere(shown.number);
            return;
        }
        const StoredCustomer now = Customers::stored(stored);
        stored.close();
        if (shown.differingFields(now).isEmpty()) {
            // Read back exactly as shown, yet the engine did not find it equal (a value that
            // does not survive the way back into a comparison): nobody changed it, and it goes
            // by its number, as the save writes such a row.
            if (!CustomerWrites(m_database).deleteByNumber(shown.number, hostName)) {
                m_dialogs.information(deleteFailed);
                return;
            }
            break;
        }
        if (!deleteAsItIsNow(now, ChangedFields(m_form).between(shown, now)))
            return;
        // The version the user was just shown goes, and nothing newer.
        shown = now;
        hostName = now.gridText(CustomerField::HostName);
    }
}

bool CustomerDeletion::deleteAsItIsNow(const StoredCustomer& now, const QStringList& changes)
{
    const QString text =
        QStringLiteral("您看到这位客户（编号 %1）之后，别处修改并保存了它：\n\n%2\n\n"
                       "删除现在的客户：连同别处的修改一起删除。\n"
                       "不删除：保留这位客户，改为显示现在保存的内容。")
            .arg(now.number)
            .arg(changes.join(QLatin1Char('\n')));
    const std::optional<int> choice =
        m_dialogs.choose(QStringLiteral("客户已在别处修改"), text,
                         {QStringLiteral("删除现在的客户"), QStringLiteral("不删除")});
    if (choice == 0)
        return true;
    // Kept, whichever way the box closed: what the user looked at was out of date, so the views
    // show what is stored now.
    CustomerWrites(m_database).showAsStored(now);
    return false;
}

void CustomerDeletion::tellDeletedElsewhere(qint64 number)
{
    m_dialogs.information(
        QStringLiteral("这位客户（编号 %1）已在别处删除，不用再删除了！").arg(number));
    CustomerWrites(m_database).showDeleted(number);
}
