/*
 * Loads the shop settings afresh at each click, lets the user edit them in a dialog, and saves
 * them when it is accepted; cancelling writes nothing.
 */
#include "settings/ShopDetails.h"

#include "common/Dialogs.h"
#include "form/MainForm.h"
#include "os/ShopSettings.h"
#include "settings/ShopDialog.h"

#include <QPushButton>

ShopDetails::ShopDetails(MainForm& form, Dialogs& dialogs, const QString& programFolder)
    : m_form(form), m_dialogs(dialogs), m_programFolder(programFolder)
{
    connect(m_form.店铺信息按钮, &QPushButton::clicked, this, &ShopDetails::editShopDetails);
}

void ShopDetails::editShopDetails()
{
    ShopDialog dialog(ShopSettings::load(m_programFolder), m_form.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The result is the error text itself; an empty one means the save succeeded.
    const QString failure = dialog.shop().save(m_programFolder);
    if (!failure.isEmpty())
        m_dialogs.error(failure);
}
