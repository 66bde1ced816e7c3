#pragma once

#include "report/PaperChoice.h"
#include "report/PrintSettings.h"

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

class Dialogs;
class PrinterChooser;
class QPagedPaintDevice;
class QPainter;
class QWidget;

// Printing, previewing and saving as PDF one report, whatever draws its pages. The printer
// chosen in the print dialog and the margins set in the preview are kept for the later jobs and
// previews of this run; the paper's size and orientation, chosen in either, are kept in the
// program folder's set.ini for every report that is given the folder (none is kept without).
class ReportJob {
public:
    // Draws every page `copies` times on the device the painter is open on, with the margins
    // given; false as soon as a page cannot be started or drawn.
    using PagePainter = std::function<bool(QPainter& painter, QPagedPaintDevice& device,
                                           const ReportMargins& margins, int copies)>;

    // Whether the pages are too wide for the paper the printer is set to.
    using WidthCheck = std::function<bool(const QPrinter& printer)>;

    // `failure` is what the user is told when a page could not be printed.
    ReportJob(Dialogs& dialogs, PrinterChooser& chooser, const QString& failure,
              const QString& programFolder = QString());
    ~ReportJob();

    ReportMargins& margins() { return m_margins; }

    // Asks for the printer first when askForPrinter; cancelling prints nothing. A page that
    // cannot be printed withdraws the whole job.
    void print(bool askForPrinter, const QString& documentName, const PagePainter& pages);
    // A modal preview over `parent`; its 打印 button prints after it has closed. With tooWide,
    // the preview offers the paper's choice and suggests landscape when the pages are too wide.
    void preview(QWidget* parent, bool showPrintButton, const QString& documentName,
                 const PagePainter& pages, const WidthCheck& tooWide = {});
    // Asks where to save, offering suggestedName in the user's documents folder, writes the
    // pages as a PDF file on A4 paper and says where it went or why it could not be written;
    // a failed write leaves no file. True when saved.
    bool saveAsPdf(const QString& suggestedName, const QString& documentName,
                   const PagePainter& pages);
    // Writes the PDF without asking; the reason when it failed, empty when it was written.
    QString writePdf(const QString& path, const QString& documentName,
                     const PagePainter& pages) const;

private:
    // Made at the first print or preview: setting up a printer loads the print system, which
    // the start of the program has no need to wait for.
    QPrinter& printer();

    Dialogs& m_dialogs;
    PrinterChooser& m_chooser;
    QString m_failure;
    ReportMargins m_margins;
    PaperChoice m_paper;
    std::unique_ptr<QPrinter> m_printer;
};
