#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

class QPaintDevice;

// A cell's text on paper: whole on one line when it fits, else wrapped within the column to at
// most `most` lines, the last of which is cut short with "…" when even they do not hold it.
// Made once for a font on a page, as every cell of the page is measured with it.
class CellLines {
public:
    CellLines(const QFont& font, QPaintDevice* device);

    QStringList wrapped(const QString& text, qreal width, int most = 2) const;

private:
    QFont m_font;
    QPaintDevice* m_device;
    QFontMetricsF m_metrics;
};
