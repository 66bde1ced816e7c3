#pragma once

#include "report/PrintSettings.h"
#include "report/ReportJob.h"

class Clock;
class Dialogs;
class GridControl;
class PrinterChooser;
class QWidget;

// Printing and previewing one grid as a report. The printer chosen in the print dialog and the
// margins set in the preview are kept for the later jobs and previews of this run; the paper's
// size and orientation, chosen in either, are kept in the program folder's set.ini for every
// report (none is kept without a folder).
class GridReport {
public:
    GridReport(const GridControl& grid, Dialogs& dialogs, Clock& clock, PrinterChooser& chooser,
               const QString& programFolder = QString());

    PrintSettings& settings() { return m_settings; }

    // Asks for the printer first when the settings say so; cancelling prints nothing.
    void print();
    // A modal preview over `parent`; its 打印 button prints after it has closed.
    void preview(QWidget* parent);

private:
    ReportJob::PagePainter pages() const;

    const GridControl& m_grid;
    Clock& m_clock;
    PrintSettings m_settings;
    ReportJob m_job;
};
