#pragma once

#include "report/ColumnFit.h"
#include "report/PrintSettings.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRectF>

class GridControl;
class QFontMetricsF;
class QPagedPaintDevice;
class CellLines;
class QPainter;

// Draws a grid as a paged report: on every page the title (with the line under it, if any), the
// grid's header row and as many of its rows as fit, in order, and a footer with the page number
// and the print date; under the last row, the list's totals when it has any. Rows with nothing
// in them are left out, so a short list ends where its customers end. A text wider than its
// column wraps within it to a second line, and only what two lines cannot hold is cut short.
// The same drawing serves the printer and the preview, so the preview shows exactly what prints.
class ReportPainter {
public:
    ReportPainter(const GridControl& grid, const PrintSettings& settings,
                  const ReportMargins& margins, const QDate& printDate);

    // Draws every page `copies` times on the device the painter is open on. False as soon as
    // a page cannot be started or drawn; the caller then cancels the job.
    bool paintPages(QPainter& painter, QPagedPaintDevice& device, int copies = 1) const;
    // Whether the columns cannot all have their whole texts on the device's paper, where the
    // same paper turned sideways would hold more of them.
    bool tooWideFor(const QPagedPaintDevice& device) const;

private:
    // Where things go on one page, in the device's pixels, measured from the paper's corner.
    struct Layout {
        qreal gridPixel = 1; // one pixel of the grid on screen
        QRectF title;
        QRectF subtitle; // empty when there is none
        qreal tableTop = 0;
        qreal headerHeight = 0;
        qreal rowHeight = 0;
        QList<qreal> columnLefts; // one more than the columns: the last is the right edge
        QRectF footer;
        QList<int> rows;        // the grid rows printed, in order
        QList<qreal> heights;   // each printed row's height: one line or two
        QList<int> pageStarts;  // where in `rows` each page starts
        qreal totalsHeight = 0; // none without totals
        QFont titleFont;
        QFont cellFont;
        QFont footerFont;
    };

    Layout layoutFor(const QPagedPaintDevice& device) const;
    QList<ColumnFit::Column> measuredColumns(qreal gridPixel, const QFontMetricsF& metrics) const;
    QList<qreal> columnLefts(qreal left, qreal right, qreal gridPixel,
                             const QFontMetricsF& metrics) const;
    // The rows with something in them, each as high as its texts need.
    void measureRows(Layout& layout, const QPagedPaintDevice& device) const;
    void breakPages(Layout& layout, qreal tableBottom) const;
    int pageCount(const Layout& layout) const { return int(layout.pageStarts.size()); }
    void paintPage(QPainter& painter, const Layout& layout, int page, int pages) const;
    // Returns where the table ends.
    qreal paintTable(QPainter& painter, const Layout& layout, int first, int end) const;
    void paintRow(QPainter& painter, const Layout& layout, const CellLines& texts, int row,
                  const QRectF& band) const;
    void paintFooter(QPainter& painter, const Layout& layout, int page, int pages) const;

    const GridControl& m_grid;
    PrintSettings m_settings;
    ReportMargins m_margins;
    QDate m_printDate;
};
