/*
 * Shows a report's pages in a Qt preview widget and runs the commands that change how they look. A
 * command that alters margins, printer or paper first changes the caller's own printer or margins,
 * then has the widget ask for the pages again, which reaches the caller as paintRequested. The
 * zoom follows m_fittingHeight: while it is set, a resize fits the page height again, and zooming
 * or fitting the width clears it. The page label and the page buttons are refreshed from the
 * widget's current page after each such step.
 */
#include "report/PrintPreviewWindow.h"

#include "report/MarginsDialog.h"
#include "report/PageJumpDialog.h"
#include "report/PaperChoice.h"
#include "report/PaperDialog.h"
#include "report/PrinterChooser.h"

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal kSmallestZoom = 0.3;
constexpr qreal kLargestZoom = 3.0;
constexpr int kZoomStep = 30;

} // namespace

PrintPreviewWindow::PrintPreviewWindow(QPrinter& printer, ReportMargins& margins,
                                       PrinterChooser& chooser, bool showPrintButton,
                                       QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_printer(printer), m_margins(margins), m_chooser(chooser),
      m_preview(new QPrintPreviewWidget(&printer, this)),
      // The preview widget shows its pages in a graphics view of its own.
      m_view(m_preview->findChild<QGraphicsView*>()), m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("打印预览"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);
    setWindowState(Qt::WindowMaximized);

    auto* commands = new QToolBar(this);
    commands->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action's text doubles as its object name, and offerPaper() finds the 纸张 action by that
    // name, so changing the text here means changing it there too.
    const auto add = [this, commands](const QString& text, const QKeySequence& shortcut,
                                      auto command) {
        QAction* action = commands->addAction(text, this, command);
        action->setObjectName(text);
        action->setShortcut(shortcut);
        return action;
    };
    add(QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P), &PrintPreviewWindow::print)
        ->setVisible(showPrintButton);
    add(QStringLiteral("页边距"), QKeySequence(Qt::CTRL | Qt::Key_M),
        &PrintPreviewWindow::editMargins);
    add(QStringLiteral("打印设置"), QKeySequence(Qt::CTRL | Qt::Key_S),
        &PrintPreviewWindow::choosePrinter);
    // Stays hidden until offerPaper() supplies somewhere to keep the choice.
    add(QStringLiteral("纸张"), QKeySequence(), &PrintPreviewWindow::choosePaper)
        ->setVisible(false);
    m_previousPage = add(QStringLiteral("上页"), QKeySequence(), &PrintPreviewWindow::previousPage);
    m_nextPage = add(QStringLiteral("下页"), QKeySequence(), &PrintPreviewWindow::nextPage);
    add(QStringLiteral("到指定页"), QKeySequence(Qt::CTRL | Qt::Key_G),
        &PrintPreviewWindow::jumpToPage);
    add(QStringLiteral("放大"),
        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
        &PrintPreviewWindow::zoomIn);
    add(QStringLiteral("缩小"),
        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
        &PrintPreviewWindow::zoomOut);
    add(QStringLiteral("等宽"), QKeySequence(), &PrintPreviewWindow::fitPageWidth);
    add(QStringLiteral("等高"), QKeySequence(), &PrintPreviewWindow::fitPageHeight);
    add(QStringLiteral("退出"), QKeySequence(Qt::Key_Escape), &QDialog::reject);
    commands->addSeparator();
    m_pageLabel->setObjectName(QStringLiteral("页码"));
    commands->addWidget(m_pageLabel);
    commands->addSeparator();
    m_landscapeHint = add(QStringLiteral("表格较宽，建议改为横向打印"), QKeySequence(),
                          &PrintPreviewWindow::turnToLandscape);
    // Replaces the name that add took from the long text.
    m_landscapeHint->setObjectName(QStringLiteral("建议横向"));
    m_landscapeHint->setToolTip(QStringLiteral("纵向的纸放不下每一列的全部文字，点这里改为横向"));
    m_landscapeHint->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(commands);
    layout->addWidget(m_preview, 1);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            &PrintPreviewWindow::paintRequested);
    // Scrolling from page to page changes the current page too.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
            &PrintPreviewWindow::showPageState);
    // The filter sits on the view because the view receives the keys while it has the focus, and
    // its Resize events drive the height fit.
    m_view->installEventFilter(this);
    m_view->setFocus();
}

bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return QDialog::eventFilter(watched, event);
    // The view's own size, not its viewport's: scroll bars coming and going must not start
    // the fit over and over. The fit waits until the view has taken its new size.
    if (event->type() == QEvent::Resize && m_fittingHeight)
        fitPageHeightLater();
    // The page scrolls to its ends as well as by lines and screens.
    if (event->type() == QEvent::KeyPress) {
        // Home and End are consumed here, so the view does not handle them a second time.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            QScrollBar* bar = m_view->verticalScrollBar();
            bar->setValue(key == Qt::Key_Home ? bar->minimum() : bar->maximum());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PrintPreviewWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The pages are laid out by now.
    if (m_fittingHeight)
        applyPageHeightFit();
}

void PrintPreviewWindow::fitPageHeightLater()
{
    // A zero timer fires once control is back in the event loop. The flag is tested again because
    // the user may have zoomed in between, and with this as context the call is dropped if the
    // window is gone.
    QTimer::singleShot(0, this, [this] {
        if (m_fittingHeight)
            applyPageHeightFit();
    });
}

void PrintPreviewWindow::print()
{
    // Set before closing, so that the caller finds it once the window has returned; closing by any
    // other way leaves it false.
    m_printRequested = true;
    accept();
}

void PrintPreviewWindow::editMargins()
{
    MarginsDialog dialog(m_margins, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // m_margins refers to the caller's margins, so this assignment is what the next painting and
    // the later print see. A cancelled dialog has returned above and changed nothing.
    m_margins = dialog.margins();
    m_preview->updatePreview();
    if (m_fittingHeight)
        applyPageHeightFit();
    showPageState();
}

void PrintPreviewWindow::choosePrinter()
{
    if (!m_chooser.choosePrinter(m_printer))
        return;
    // Another printer may bring other paper.
    showNewPaper();
}

void PrintPreviewWindow::offerPaper(const PaperChoice& paper,
                                    std::function<bool(const QPrinter&)> tooWide)
{
    // Only the address is kept, so the PaperChoice must live as long as the window. Without this
    // call m_paper stays null and m_tooWide empty, and both are tested before use.
    m_paper = &paper;
    m_tooWide = std::move(tooWide);
    findChild<QAction*>(QStringLiteral("纸张"))->setVisible(true);
    showPaperSuggestion();
}

void PrintPreviewWindow::choosePaper()
{
    PaperDialog dialog(m_printer.pageLayout(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer.setPageSize(dialog.pageSize());
    m_printer.setPageOrientation(dialog.orientation());
    showNewPaper();
}

void PrintPreviewWindow::turnToLandscape()
{
    m_printer.setPageOrientation(QPageLayout::Landscape);
    showNewPaper();
}

void PrintPreviewWindow::showNewPaper()
{
    // The order matters: the printer already has its new paper, updatePreview() lays the pages out
    // on it, and only then can the fit measure them. The fit is switched back on even if the user
    // had zoomed, since the old zoom belonged to the old sheet.
    if (m_paper)
        m_paper->keepFrom(m_printer);
    m_preview->updatePreview();
    fitPageHeight();
    showPaperSuggestion();
}

void PrintPreviewWindow::showPaperSuggestion()
{
    // m_tooWide is tested first because calling an empty std::function throws. On landscape paper
    // the hint is hidden without measuring, as turning the sheet is all it can offer.
    m_landscapeHint->setVisible(m_tooWide
                                && m_printer.pageLayout().orientation() == QPageLayout::Portrait
                                && m_tooWide(m_printer));
}

void PrintPreviewWindow::previousPage()
{
    m_preview->setCurrentPage(m_preview->currentPage() - 1);
    showPageState();
}

void PrintPreviewWindow::nextPage()
{
    m_preview->setCurrentPage(m_preview->currentPage() + 1);
    showPageState();
}

void PrintPreviewWindow::jumpToPage()
{
    PageJumpDialog dialog(m_preview->currentPage(), m_preview->pageCount(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_preview->setCurrentPage(dialog.page());
    showPageState();
}

void PrintPreviewWindow::zoomIn() { zoomBy(kZoomStep); }

void PrintPreviewWindow::zoomOut() { zoomBy(-kZoomStep); }

void PrintPreviewWindow::fitPageWidth()
{
    // Cleared first, otherwise the next resize would bring the height fit back.
    m_fittingHeight = false;
    m_preview->fitToWidth();
}

void PrintPreviewWindow::fitPageHeight()
{
    m_fittingHeight = true;
    applyPageHeightFit();
}

void PrintPreviewWindow::zoomBy(int percentagePoints)
{
    m_fittingHeight = false;
    const qreal zoom = m_preview->zoomFactor();
    // Works in zoom factors: 30 points from 1.0 give 1.3, and from 2.9 the step stops at 3.0. A
    // page fitted at 3.5 stays at 3.5 when zooming in, because the limit becomes the larger of 3.5
    // and 3.0, while zooming out takes it to 3.2.
    qreal target = zoom + percentagePoints / 100.0;
    // A fit beyond the limits is left alone by a step the wrong way.
    if (percentagePoints > 0)
        target = std::min(target, std::max(zoom, kLargestZoom));
    else
        target = std::max(target, std::min(zoom, kSmallestZoom));
    m_preview->setZoomFactor(target);
}

void PrintPreviewWindow::applyPageHeightFit()
{
    QList<QGraphicsItem*> pages = m_view->scene()->items();
    const int current = m_preview->currentPage();
    if (current < 1 || current > pages.size())
        return;
    // The scene returns its items in stacking order, not page order. Sorting by the top edge puts
    // page 1 first, which relies on the pages lying one below another and on the scene holding
    // nothing else.
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    QGraphicsItem* page = pages[current - 1];
    // Measured rather than worked out from resolutions: the page's height on the screen now,
    // against the view's. The page is the sheet with the narrow border the view draws round it.
    const qreal shown = page->sceneBoundingRect().height() * m_view->transform().m22();
    if (shown <= 0)
        return;
    // Scales the present zoom by the wanted height over the shown one: at zoom 0.8, a page 1200
    // pixels high in a viewport of 900 gets 0.6. A page already fitting gives a ratio of 1, so
    // repeating the fit is harmless.
    m_preview->setZoomFactor(m_preview->zoomFactor() * m_view->viewport()->height() / shown);
    m_view->centerOn(page);
    showPageState();
}

void PrintPreviewWindow::showPageState()
{
    // Pages count from 1. With three pages, page 1 disables 上页 and page 3 disables 下页; a single
    // page disables both.
    const int page = m_preview->currentPage();
    const int pages = m_preview->pageCount();
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(page).arg(pages));
    m_previousPage->setEnabled(page > 1);
    m_nextPage->setEnabled(page < pages);
}
