/*
 * Sends a report to paper, to a preview or to a PDF file, with a callback doing the drawing.
 * Printing and previewing share one printer, made on first use and given the kept paper again at
 * the start of each job. A print asked for in the preview goes back through print() once the
 * window has closed. PDFs bypass that printer and its paper, and go through a writer of their own.
 * The callback gets the same margins on every path.
 */
#include "report/ReportJob.h"

#include "common/Dialogs.h"
#include "os/UserFolders.h"
#include "report/PrintPreviewWindow.h"
#include "report/PrinterChooser.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

ReportJob::ReportJob(Dialogs& dialogs, PrinterChooser& chooser, const QString& failure,
                     const QString& programFolder)
    : m_dialogs(dialogs), m_chooser(chooser), m_failure(failure), m_paper(programFolder)
{
}

ReportJob::~ReportJob() = default;

QPrinter& ReportJob::printer()
{
    // Full page puts the painter's origin at the paper's corner, which is where the margins are
    // measured from.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The report sets its own margins from the paper's edge.
        m_printer->setFullPage(true);
    }
    // Another report may have chosen other paper since.
    m_paper.applyTo(*m_printer);
    return *m_printer;
}

void ReportJob::print(bool askForPrinter, const QString& documentName, const PagePainter& pages)
{
    QPrinter& target = printer();
    if (askForPrinter) {
        if (!m_chooser.choosePrinter(target))
            return;
        // Kept before drawing starts, so the paper picked in the dialog is remembered even if the
        // job then fails.
        m_paper.keepFrom(target);
    }
    target.setDocName(documentName);
    QPainter painter;
    if (!target.isValid() || !painter.begin(&target)) {
        m_dialogs.error(QStringLiteral("打印机初始化出错,请检查打印设置!"));
        return;
    }
    // Printers that cannot repeat a job themselves get every copy sent.
    const int copies = target.supportsMultipleCopies() ? 1 : target.copyCount();
    // With copies at 1 the printer repeats the job itself; otherwise the callback draws the pages
    // that many times.
    if (!pages(painter, target, m_margins, copies)) {
        // Half a report is worse than none: the job is withdrawn.
        target.abort();
        painter.end();
        m_dialogs.error(m_failure);
        return;
    }
    painter.end();
}

void ReportJob::preview(QWidget* parent, bool showPrintButton, const QString& documentName,
                        const PagePainter& pages, const WidthCheck& tooWide)
{
    PrintPreviewWindow window(printer(), m_margins, m_chooser, showPrintButton, parent);
    // The callback is captured by reference, which holds because exec() below does not return
    // until the preview is closed. A preview draws one copy, and its result is not needed.
    QObject::connect(&window, &PrintPreviewWindow::paintRequested, [this, &pages](QPrinter* on) {
        QPainter painter(on);
        pages(painter, *on, m_margins, 1);
    });
    if (tooWide)
        window.offerPaper(m_paper, tooWide);
    window.exec();
    // Printing from the preview asks for the printer again.
    if (window.printRequested())
        print(true, documentName, pages);
}

bool ReportJob::saveAsPdf(const QString& suggestedName, const QString& documentName,
                          const PagePainter& pages)
{
    const std::optional<Dialogs::SavePlace> place = m_dialogs.chooseSaveFile(
        QStringLiteral("保存为 PDF"), QDir(documentsFolder()).filePath(suggestedName),
        {QStringLiteral("PDF 文件 (*.pdf)")});
    if (!place)
        return false;
    // The suffix is added only when missing in either case: "a.PDF" stays, "a" becomes "a.pdf".
    QString path = place->path;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const QString failure = writePdf(path, documentName, pages);
    if (!failure.isEmpty()) {
        m_dialogs.error(failure);
        return false;
    }
    m_dialogs.information(QStringLiteral("保存为 PDF"),
                          QStringLiteral("已保存到：\n") + QDir::toNativeSeparators(path));
    return true;
}

QString ReportJob::writePdf(const QString& path, const QString& documentName,
                            const PagePainter& pages) const
{
    // The path fills %1 here; %2 stays open for the reason, which each failure below supplies.
    const QString notWritten =
        QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path));
    // Written beside the target and put in its place only once whole, so a failure leaves no
    // half a file and an older file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return notWritten.arg(file.errorString());
    {
        // The writer lives in this inner block so that it is finished with the file before
        // commit() below.
        QPdfWriter writer(&file);
        writer.setTitle(documentName);
        writer.setCreator(QStringLiteral("墨鸢"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Millimeter));
        QPainter painter;
        // Cancelling discards what was written so far, so the target keeps its earlier content.
        if (!painter.begin(&writer) || !pages(painter, writer, m_margins, 1)) {
            file.cancelWriting();
            return notWritten.arg(QStringLiteral("生成 PDF 出错"));
        }
        painter.end();
    }
    if (!file.commit())
        return notWritten.arg(file.errorString());
    return {};
}
