#include "renewals/DueListWindow.h"

#include "form/MainForm.h"

DueListWindow::DueListWindow(MainForm& form, Database&, Dialogs&, const Clock&, Desktop&,
                             PrinterChooser&, DataChanges&, const QString&)
    : QDialog(form.window)
{
    setObjectName(QStringLiteral("到期提醒窗口"));
    setWindowTitle(QStringLiteral("到期提醒"));
}

DueListWindow::~DueListWindow() = default;

void DueListWindow::openDueList()
{
    show();
    raise();
    activateWindow();
}
