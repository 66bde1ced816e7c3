#pragma once

#include "report/PrintSettings.h"
#include "report/PrintedSlip.h"

class QPagedPaintDevice;
class QPainter;

// Draws a slip on the upper part of one page, inside the report's margins: the title centred (a
// stamp at its right), the corner line at the right under it, the labelled lines in a ruled box (a
// long value wraps within its cell), the closing lines under the box. The same drawing serves the
// printer, the preview and the PDF.
class SlipPainter {
public:
    SlipPainter(const PrintedSlip& slip, const ReportMargins& margins);

    // Draws the slip `copies` times, one page each, on the device the painter is open on;
    // false as soon as a page cannot be started.
    bool paintPages(QPainter& painter, QPagedPaintDevice& device, int copies = 1) const;

private:
    void paintSlip(QPainter& painter, const QPagedPaintDevice& device) const;

    const PrintedSlip& m_slip;
    ReportMargins m_margins;
};
