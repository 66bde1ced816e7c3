#include "report/GridReport.h"

#include "common/Dialogs.h"
#include "os/Clock.h"
#include "report/PrintPreviewWindow.h"
#include "report/PrinterChooser.h"
#include "report/ReportPainter.h"

#include <QPainter>

GridReport::GridReport(const GridControl& grid, Dialogs& dialogs, Clock& clock,
                       PrinterChooser& chooser, const QString& programFolder)
    : m_grid(grid), m_dialogs(dialogs), m_clock(clock), m_chooser(chooser), m_paper(programFolder)
{
}

QPrinter& GridReport::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The report sets its own margins from the paper's edge.
        m_printer->setFullPage(true);
    }
    // Another list may have chosen other paper since.
    m_paper.applyTo(*m_printer);
    return *m_printer;
}

void GridReport::print() { printJob(m_settings.showPrintDialog); }

void GridReport::preview(QWidget* parent)
{
    PrintPreviewWindow window(printer(), m_margins, m_chooser, m_settings.showPreviewPrintButton,
                              parent);
    QObject::connect(&window, &PrintPreviewWindow::paintRequested,
                     [this](QPrinter* printer) { paintPreview(*printer); });
    window.offerPaper(m_paper, [this](const QPrinter& printer) {
        return ReportPainter(m_grid, m_settings, m_margins, m_clock.now().date())
            .tooWideFor(printer);
    });
    window.exec();
    if (window.printRequested())
        printJob(true);
}

void GridReport::printJob(bool askForPrinter)
{
    QPrinter& target = printer();
    if (askForPrinter) {
        if (!m_chooser.choosePrinter(target))
            return;
        m_paper.keepFrom(target);
    }
    target.setDocName(m_settings.titleText);
    QPainter painter;
    if (!target.isValid() || !painter.begin(&target)) {
        m_dialogs.error(QStringLiteral("打印机初始化出错,请检查打印设置!"));
        return;
    }
    // Printers that cannot repeat a job themselves get every copy sent.
    const int copies = target.supportsMultipleCopies() ? 1 : target.copyCount();
    const ReportPainter report(m_grid, m_settings, m_margins, m_clock.now().date());
    if (!report.paintPages(painter, target, copies)) {
        // Half a report is worse than none: the job is withdrawn.
        target.abort();
        painter.end();
        m_dialogs.error(QStringLiteral("打印表格出错,请检查打印设置或稍候重试!"));
        return;
    }
    painter.end();
}

void GridReport::paintPreview(QPrinter& printer)
{
    QPainter painter(&printer);
    ReportPainter(m_grid, m_settings, m_margins, m_clock.now().date()).paintPages(painter, printer);
}
