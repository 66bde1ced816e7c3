/*
 * Draws a slip on a single page, working downwards from the title. A running top edge carries the
 * position from the title through the corner line, the box and the closing lines, and each part
 * moves it on by its own height. Row heights come from measuring the wrapped values on the target
 * device. A stamp, if there is one, is drawn last, over the finished page.
 */
#include "report/SlipPainter.h"

#include "report/PaperPages.h"
#include "report/PrintedFonts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kSlipRuledLines(96, 96, 96);
const QColor kSlipStampColour(200, 30, 30);

// The shared printed faces come last, for systems that have neither of the first two names.
QFont slipFont(int pointSize, bool bold = false)
{
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("SimHei"), QStringLiteral("黑体")}
                     + printedFamilies());
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

SlipPainter::SlipPainter(const PrintedSlip& slip, const ReportMargins& margins)
    : m_slip(slip), m_margins(margins)
{
}

bool SlipPainter::paintPages(QPainter& painter, QPagedPaintDevice& device, int copies) const
{
    // A slip has one page, so the page number is ignored.
    return paperPages::paintCopies(painter, device, 1, copies,
                                   [&](int) { paintSlip(painter, device); });
}

void SlipPainter::paintSlip(QPainter& painter, const QPagedPaintDevice& device) const
{
    const qreal dpi = device.logicalDpiY();
    const auto fromTenths = [dpi](int tenths) { return paperPages::fromTenths(tenths, dpi); };
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const qreal left = fromTenths(m_margins.left);
    const qreal right = std::max(left + 1, paper.width() - fromTenths(m_margins.right));
    const qreal width = right - left;
    // The header margin or half the top margin, whichever is larger: with a header of 100 and a
    // top of 300 the title starts at 150, that is 15 mm down.
    qreal top = fromTenths(std::max(m_margins.header, m_margins.top / 2));

    const QFont titleFont = slipFont(22, true);
    const QFont textFont = slipFont(12);
    const QFont labelFont = slipFont(12, true);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF textMetrics(textFont, &device);
    const QFontMetricsF labelMetrics(labelFont, &device);
    // Spacing follows the text's height, so it keeps its proportion at any resolution.
    const qreal padding = textMetrics.height() * 0.5;

    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    const QRectF title(left, top, width, titleMetrics.height());
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, m_slip.title);
    top = title.bottom() + padding;
    painter.setFont(textFont);
    // Without a corner text no line is reserved, and the box moves up.
    if (!m_slip.corner.isEmpty()) {
        const QRectF corner(left, top, width, textMetrics.height());
        painter.drawText(corner, Qt::AlignRight | Qt::AlignVCenter, m_slip.corner);
        top = corner.bottom() + padding / 2;
    }

    // The labels' column is as wide as the widest label, the values take the rest.
    qreal labelWidth = 0;
    for (const PrintedSlip::Line& line : m_slip.lines)
        labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(line.label));
    // Capped at half the width, so a very long label still leaves the values room.
    labelWidth = std::min(labelWidth + 2 * padding, width / 2);
    const qreal valueWidth = width - labelWidth;
    QPen ruled(kSlipRuledLines);
    ruled.setWidthF(std::max<qreal>(1, dpi / 150));
    for (const PrintedSlip::Line& line : m_slip.lines) {
        // Measures the value at the width it is drawn in. The very tall box keeps height from
        // limiting the result, and font, width and wrapping must match the drawing below or the
        // text would not fit its cell.
        const QRectF valueText = textMetrics.boundingRect(
            QRectF(0, 0, valueWidth - 2 * padding, 1e6), Qt::TextWordWrap, line.value);
        // An empty value still gets a row one line high.
        const qreal height = std::max(valueText.height(), textMetrics.height()) + padding * 1.2;
        const QRectF labelCell(left, top, labelWidth, height);
        const QRectF valueCell(left + labelWidth, top, valueWidth, height);
        painter.setPen(ruled);
        painter.drawRect(labelCell);
        painter.drawRect(valueCell);
        // The grey pen was for the frame; text goes back to black for each row.
        painter.setPen(Qt::black);
        painter.setFont(labelFont);
        painter.drawText(labelCell.adjusted(padding, 0, -padding, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, line.label);
        painter.setFont(textFont);
        painter.drawText(valueCell.adjusted(padding, 0, -padding, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line.value);
        top += height;
    }
    top += padding;
    painter.setFont(textFont);
    for (const QString& closing : m_slip.closing) {
        const QRectF line(left, top, width, textMetrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, closing);
        top = line.bottom() + padding / 2;
    }

    // What follows is only for a slip that no longer holds.
    if (m_slip.stamp.isEmpty())
        return;
    // A red stamp at the right of the title, where it hides none of the slip, so that it cannot
    // pass for one that holds; the reason under the closing lines.
    painter.setPen(kSlipStampColour);
    const QFont stampFont = slipFont(28, true);
    const QFontMetricsF stampMetrics(stampFont, &device);
    const QSizeF stampSize(stampMetrics.horizontalAdvance(m_slip.stamp) + 2 * padding,
                           stampMetrics.height() + padding);
    // Flush with the right margin and centred on the title's height, so a frame taller than the
    // title sticks out equally above and below it.
    const QRectF stamp(right - stampSize.width(), title.center().y() - stampSize.height() / 2,
                       stampSize.width(), stampSize.height());
    QPen frame(kSlipStampColour);
    // At 600 dots per inch the frame is 12 pixels thick; it is at least 2.
    frame.setWidthF(std::max<qreal>(2, dpi / 50));
    painter.setPen(frame);
    painter.drawRect(stamp);
    painter.setFont(stampFont);
    painter.drawText(stamp, Qt::AlignCenter, m_slip.stamp);
    // The red pen is still set, so the reason prints in red too, and top already stands below the
    // last closing line.
    painter.setFont(labelFont);
    painter.drawText(QRectF(left, top, width, textMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_slip.stampReason);
}
