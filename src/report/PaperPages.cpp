#include "report/PaperPages.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace paperPages {

qreal fromTenths(int tenths, qreal dpi)
{
    constexpr qreal tenthsOfMillimetrePerInch = 254;
    return std::max(0, tenths) * dpi / tenthsOfMillimetrePerInch;
}

bool paintCopies(QPainter& painter, QPagedPaintDevice& device, int pages, int copies,
                 const std::function<void(int page)>& paintPage)
{
    // The painter starts at the corner of the printable area; the pages are measured from the
    // corner of the paper.
    const QPointF origin = device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page = 1; page <= std::max(1, pages); ++page) {
            if ((copy > 0 || page > 1) && !device.newPage())
                return false;
            painter.resetTransform();
            painter.translate(-origin);
            paintPage(page);
            if (!painter.isActive())
                return false;
        }
    }
    return true;
}

} // namespace paperPages
