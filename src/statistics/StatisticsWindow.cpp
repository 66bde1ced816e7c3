#include "statistics/StatisticsWindow.h"

#include "form/MainForm.h"

StatisticsWindow::StatisticsWindow(MainForm& form, Database&, Dialogs&, const Clock&,
                                   PrinterChooser&)
    : QDialog(form.window)
{
    setObjectName(QStringLiteral("统计窗口"));
    setWindowTitle(QStringLiteral("统计"));
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::openStatistics()
{
    show();
    raise();
    activateWindow();
}
