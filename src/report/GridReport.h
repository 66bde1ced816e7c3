#pragma once

#include "report/PaperChoice.h"
#include "report/PrintSettings.h"

#include <QPrinter>

#include <memory>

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
    void printJob(bool askForPrinter);
    void paintPreview(QPrinter& printer);
    // Made at the first print or preview: setting up a printer loads the print system, which
    // the start of the program has no need to wait for.
    QPrinter& printer();

    const GridControl& m_grid;
    Dialogs& m_dialogs;
    Clock& m_clock;
    PrinterChooser& m_chooser;
    PrintSettings m_settings;
    ReportMargins m_margins;
    PaperChoice m_paper;
    std::unique_ptr<QPrinter> m_printer;
};
