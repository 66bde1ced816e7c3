#pragma once

#include <QColor>
#include <QString>

#include <functional>

// How one cell looks apart from its stripe and black text; an invalid colour keeps those, an
// empty tool tip shows none.
struct CellTint {
    QColor background;
    QColor foreground;
    QString toolTip;
};
// Worked out from a cell's text whenever the cell is drawn or asked about, so it is never
// stored, never costs a load anything and never goes stale.
using ColumnTint = std::function<CellTint(const QString& text)>;
