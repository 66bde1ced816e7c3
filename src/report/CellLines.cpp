#include "report/CellLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace cellLines {

QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                    int most)
{
    const QFontMetricsF metrics(font, device);
    if (text.isEmpty() || most <= 1 || metrics.horizontalAdvance(text) <= width)
        return {most <= 1 ? metrics.elidedText(text, Qt::ElideRight, width) : text};
    QTextLayout layout(text, font, device);
    QTextOption option;
    // Host names and addresses have no spaces to break at; they break where the column ends.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int rest = 0;
    layout.beginLayout();
    while (lines.size() + 1 < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        rest = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const QString last = text.mid(rest).trimmed();
    if (!last.isEmpty())
        lines.append(metrics.elidedText(last, Qt::ElideRight, width));
    return lines;
}

} // namespace cellLines
