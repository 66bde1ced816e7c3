#pragma once

#include "report/PrintSettings.h"

#include <QDialog>

#include <functional>

class PaperChoice;
class PrinterChooser;
class QAction;
class QGraphicsView;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The modal preview of a report: the pages as they will print, a row of commands and the page
// label. It opens maximized on page 1 with the page's height fitted to the window. The caller
// draws the pages on paintRequested; 打印 closes the window and leaves printing to the caller.
class PrintPreviewWindow : public QDialog {
    Q_OBJECT

public:
    // The margins dialog edits `margins` in place; 打印设置 chooses on `printer`.
    PrintPreviewWindow(QPrinter& printer, ReportMargins& margins, PrinterChooser& chooser,
                       bool showPrintButton, QWidget* parent);

    // Whether the window was closed with 打印.
    bool printRequested() const { return m_printRequested; }
    // 纸张 chooses the size and orientation on the printer, kept in `paper`; while the report
    // is too wide for the paper as it lies (`tooWide`), the row of commands suggests turning it.
    void offerPaper(const PaperChoice& paper, std::function<bool(const QPrinter&)> tooWide);

Q_SIGNALS:
    void paintRequested(QPrinter* printer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* addCommand(const QString& text, const QKeySequence& shortcut,
                        void (PrintPreviewWindow::*command)());
    void print();
    void editMargins();
    void choosePrinter();
    void choosePaper();
    void turnToLandscape();
    // After the paper changed: the pages again, fitted, and the suggestion as it now stands.
    void showNewPaper();
    void showPaperSuggestion();
    void previousPage();
    void nextPage();
    void jumpToPage();
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    void fitPageHeight();
    void zoomBy(int percentagePoints);
    void fitPageHeightLater();
    void applyPageHeightFit();
    void showPageState();

    QPrinter& m_printer;
    ReportMargins& m_margins;
    PrinterChooser& m_chooser;
    QPrintPreviewWidget* m_preview;
    QGraphicsView* m_view;
    QLabel* m_pageLabel;
    QAction* m_previousPage = nullptr;
    QAction* m_nextPage = nullptr;
    QAction* m_landscapeHint = nullptr;
    const PaperChoice* m_paper = nullptr;
    std::function<bool(const QPrinter&)> m_tooWide;
    // The view keeps the page's height fitted while the window changes size, until the user
    // zooms or fits the width.
    bool m_fittingHeight = true;
    bool m_printRequested = false;
};
