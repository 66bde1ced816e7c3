#pragma once

#include "report/PrintedSlip.h"
#include "report/ReportJob.h"

class Dialogs;
class PrinterChooser;
class QWidget;

// Printing, previewing and saving as PDF one slip (a receipt, a notice). The print dialog comes
// up for every print; the preview's 打印 prints what it shows.
class SlipReport {
public:
    SlipReport(Dialogs& dialogs, PrinterChooser& chooser);

    void print(const PrintedSlip& slip);
    void preview(const PrintedSlip& slip, QWidget* parent);
    // Offers suggestedName (".pdf" on the end) in the user's documents folder.
    bool saveAsPdf(const PrintedSlip& slip, const QString& suggestedName);

    // The parts joined by "-", each made fit for a file name on every system, and ".pdf".
    static QString fileName(const QStringList& parts);

private:
    static ReportJob::PagePainter pages(const PrintedSlip& slip);

    ReportJob m_job;
};
