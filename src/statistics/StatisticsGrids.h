#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class GridControl;
class QWidget;

// The grids of the statistics window, made and filled one way.
namespace statisticsGrids {

// A grid with the header row and the column widths given, striped as the program's grids are.
GridControl* make(const char* objectName, const QStringList& header, const QList<int>& widths,
                  QWidget* parent);

// Rows 1.. hold the given texts; the grid has exactly that many rows below its header.
void fill(GridControl* grid, const QList<QStringList>& rows);

} // namespace statisticsGrids
