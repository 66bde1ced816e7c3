/*
 * Draws a label's text in the largest pixel size, from its own font's size downwards, at which the
 * lines fit the height of the box. linesOf breaks the text for a given size, fit tries the sizes
 * and settles the line pitch, and paintEvent draws the lines one by one. Nothing is cached:
 * painting and allLinesShown each run fit afresh on the current text, font and contents rectangle.
 */
#include "widgets/FittedLinesLabel.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

namespace {

// Below this a Chinese character loses strokes on screen.
constexpr int kSmallestPixelSize = 9;
// Lines closer than this, in ems, make the characters of one line touch the next's.
constexpr qreal kClosestPitch = 1.08;

QStringList linesOf(const QString& text, const QFont& font, qreal width, bool wrap)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList paragraphs = text.split(lineBreak);
    // A text that ends with a line break has no line after it to show.
    while (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    if (!wrap)
        return paragraphs;
    QStringList lines;
    for (const QString& paragraph : std::as_const(paragraphs)) {
        // Laid out in the font being tried, since a smaller size can put more characters on a line
        // and so need fewer lines.
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines;
}

} // namespace

FittedLinesLabel::Fit FittedLinesLabel::fit(const QString& text, QFont font, QSizeF box, bool wrap)
{
    const int natural = QFontInfo(font).pixelSize();
    Fit result;
    // The lower bound lets a font already under the smallest size have its one try: 12 runs
    // through 12, 11, 10 and 9, while 7 tries only 7. If no size fits, the last one tried is
    // returned with whole false.
    for (int pixels = natural; pixels >= std::min(natural, kSmallestPixelSize); --pixels) {
        font.setPixelSize(pixels);
        result.pixelSize = pixels;
        result.lines = linesOf(text, font, box.width(), wrap);
        const qreal spacing = QFontMetricsF(font).lineSpacing();
        // The lines share the height evenly but never spread beyond the font's own spacing. Three
        // lines in a box 40 high get at most 13.3 each: 13 pixels need 14.04 and fail, 12 need
        // 12.96 and pass if the font's spacing allows it.
        result.pitch = result.lines.isEmpty()
                           ? spacing
                           : std::min(spacing, box.height() / qreal(result.lines.size()));
        result.whole = result.pitch >= pixels * kClosestPitch;
        if (result.whole)
            break;
    }
    return result;
}

bool FittedLinesLabel::allLinesShown() const
{
    return fit(text(), font(), contentsRect().size(), wordWrap()).whole;
}

void FittedLinesLabel::paintEvent(QPaintEvent* event)
{
    // The frame's painting, not QLabel's, which would draw the text a second time in its usual
    // size.
    QFrame::paintEvent(event);
    const QRectF box = contentsRect();
    const Fit fitted = fit(text(), font(), box.size(), wordWrap());
    QFont shown = font();
    shown.setPixelSize(fitted.pixelSize);
    QPainter painter(this);
    painter.setFont(shown);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // A line's characters stand in the middle of its pitch: their ink, not the font's taller
    // line box, decides where, so lines set one em apart do not touch.
    const QFontMetricsF metrics(shown);
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("国"));
    // No taller than the box, as fit caps the pitch at an equal share of its height.
    const qreal block = fitted.pitch * fitted.lines.size();
    qreal top = box.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (box.height() - block) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, box.height() - block);
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : fitted.lines) {
        // The ink's top is negative, measured up from the baseline, so subtracting it moves the
        // baseline down. With a pitch of 14 and ink 11 high from -10, the baseline lies 11.5 below
        // the line's top, leaving 1.5 free above and below the ink.
        const qreal baseline = top + (fitted.pitch - ink.height()) / 2 - ink.top();
        const qreal width = metrics.horizontalAdvance(line);
        qreal left = box.left();
        if (across & Qt::AlignHCenter)
            left += (box.width() - width) / 2;
        else if (across & Qt::AlignRight)
            left += box.width() - width;
        painter.drawText(QPointF(left, baseline), line);
        top += fitted.pitch;
    }
}
