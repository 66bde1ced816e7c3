#pragma once

#include <QStringList>

class QFont;
class QPaintDevice;

// A cell's text on paper: whole on one line when it fits, else wrapped within the column to at
// most `most` lines, the last of which is cut short with "…" when even they do not hold it.
namespace cellLines {

QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                    int most = 2);

} // namespace cellLines
