/*
 * Splits a cell's text into lines for a column, using one font and device for both measuring and
 * layout so that the widths agree.
 */
#include "report/CellLines.h"

#include <QTextLayout>

CellLines::CellLines(const QFont& font, QPaintDevice* device)
    : m_font(font), m_device(device), m_metrics(font, device)
{
}

QStringList CellLines::wrapped(const QString& text, qreal width, int most) const
{
    // Empty text gives one empty line, not an empty list.
    if (text.isEmpty() || most <= 1 || m_metrics.horizontalAdvance(text) <= width)
        return {most <= 1 ? m_metrics.elidedText(text, Qt::ElideRight, width) : text};
    QTextLayout layout(text, m_font, m_device);
    QTextOption option;
    // Host names and addresses have no spaces to break at; they break where the column ends.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int rest = 0;
    layout.beginLayout();
    // Stops one line short of `most`: with 2, one line is laid out, and all the text from `rest`
    // on goes into the last line, shortened only if too wide.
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
        lines.append(m_metrics.elidedText(last, Qt::ElideRight, width));
    return lines;
}
