#include "report/GridReport.h"

#include "os/Clock.h"
#include "report/ReportPainter.h"

GridReport::GridReport(const GridControl& grid, Dialogs& dialogs, Clock& clock,
                       PrinterChooser& chooser, const QString& programFolder)
    : m_grid(grid), m_clock(clock),
      m_job(dialogs, chooser, QStringLiteral("打印表格出错,请检查打印设置或稍候重试!"),
            programFolder)
{
}

ReportJob::PagePainter GridReport::pages() const
{
    return [this](QPainter& painter, QPagedPaintDevice& device, const ReportMargins& margins,
                  int copies) {
        return ReportPainter(m_grid, m_settings, margins, m_clock.now().date())
            .paintPages(painter, device, copies);
    };
}

void GridReport::print() { m_job.print(m_settings.showPrintDialog, m_settings.titleText, pages()); }

void GridReport::preview(QWidget* parent)
{
    m_job.preview(parent, m_settings.showPreviewPrintButton, m_settings.titleText, pages(),
                  [this](const QPrinter& printer) {
                      return ReportPainter(m_grid, m_settings, m_job.margins(),
                                           m_clock.now().date())
                          .tooWideFor(printer);
                  });
}
