#pragma once

#include "report/PrintSettings.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRectF>

class GridControl;
class QFontMetricsF;
class QPagedPaintDevice;
class QPainter;

// Draws a grid as a paged report: on every page the title (with the line under it, if any), the
// grid's header row and as many
// of its rows as fit, in order, empty rows included, and a footer with the page number and
// the print date. The same drawing serves the printer and the preview, so the preview shows
// exactly what prints.
class ReportPainter {
public:
    ReportPainter(const GridControl& grid, const PrintSettings& settings,
                  const ReportMargins& margins, const QDate& printDate);

    // Draws every page `copies` times on the device the painter is open on. False as soon as
    // a page cannot be started or drawn; the caller then cancels the job.
    bool paintPages(QPainter& painter, QPagedPaintDevice& device, int copies = 1) const;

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
        int rowsPerPage = 1;
        QFont titleFont;
        QFont cellFont;
        QFont footerFont;
    };

    Layout layoutFor(const QPagedPaintDevice& device) const;
    QList<qreal> columnLefts(qreal left, qreal right, qreal gridPixel,
                             const QFontMetricsF& metrics) const;
    int pageCount(const Layout& layout) const;
    void paintPage(QPainter& painter, const Layout& layout, int page, int pages) const;
    void paintTable(QPainter& painter, const Layout& layout, int firstRow, int lastRow) const;
    void paintRow(QPainter& painter, const Layout& layout, int row, const QRectF& band) const;
    void paintFooter(QPainter& painter, const Layout& layout, int page, int pages) const;

    const GridControl& m_grid;
    PrintSettings m_settings;
    ReportMargins m_margins;
    QDate m_printDate;
};
