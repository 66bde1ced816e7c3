/*
 * Creates a grid with its header in row 0, and later replaces everything below that header in one
 * bulk update.
 */
#include "statistics/StatisticsGrids.h"

#include "widgets/GridControl.h"

namespace statisticsGrids {

// Needs a width for every header entry, as both are read with the same index.
GridControl* make(const char* objectName, const QStringList& header, const QList<int>& widths,
                  QWidget* parent)
{
    auto* grid = new GridControl(int(header.size()), 1, parent);
    grid->setObjectName(QString::fromUtf8(objectName));
    grid->setStandardRowStripes();
    for (int column = 0; column < header.size(); ++column) {
        grid->setCellText(0, column, header[column]);
        grid->setColumnWidth(column, widths[column]);
    }
    grid->setCentered(0, 0, 0, int(header.size()) - 1);
    return grid;
}

void fill(GridControl* grid, const QList<QStringList>& rows)
{
    grid->beginBulkUpdate();
    grid->setRowCount(int(rows.size()) + 1);
    // Header texts are set only in make, so this relies on clearCells sparing row 0.
    grid->clearCells();
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            grid->setCellText(row + 1, column, rows[row][column]);
    }
    grid->endBulkUpdate();
}

} // namespace statisticsGrids
