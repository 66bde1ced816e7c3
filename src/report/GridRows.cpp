#include "report/GridRows.h"

#include "widgets/GridControl.h"

QStringList GridRows::header() { return m_grid.rowTexts(0); }

qint64 GridRows::count()
{
    qint64 records = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row)
        if (!m_grid.cellText(row, 0).isEmpty())
            ++records;
    return records;
}

bool GridRows::next(QStringList& cells)
{
    // The row count is read on every turn: a progress window lets events through, and a
    // refresh may have read the list again meanwhile.
    while (++m_row < m_grid.rowCount()) {
        cells = m_grid.rowTexts(m_row);
        if (!cells.value(0).isEmpty())
            return true;
    }
    return false;
}
