#include "print/GridPrinting.h"

#include "form/MainForm.h"

GridPrinting::GridPrinting(MainForm& form, Dialogs& dialogs, Clock& clock, PrinterChooser& chooser,
                           const QString& programFolder)
    : m_form(form), m_report(*form.主窗口高级表格, dialogs, clock, chooser, programFolder)
{
    // How the customer grid is laid out for printing: the user picks the printer each time,
    // and the twelve columns always fit across the paper.
    m_report.settings().showPrintDialog = true;
    m_report.settings().compressColumns = true;
}

void GridPrinting::setPrintTitle()
{
    m_report.settings().setReportTitle(QStringLiteral("客户信息列表"));
}

void GridPrinting::printCustomerList()
{
    setPrintTitle();
    m_report.print();
}

void GridPrinting::previewCustomerList()
{
    setPrintTitle();
    m_report.preview(m_form.window);
}
