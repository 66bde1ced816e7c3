#pragma once

#include "widgets/CellTint.h"

#include <QPair>
#include <QTableView>
#include <QUtf8StringView>

#include <span>

class GridModel;

// The spreadsheet-like grid of the customer list and of the category list. Rows are addressed
// as the user sees them: row 0 is the header, rows 1..rowCount()-1 hold data. Rows are 20 px
// high and fixed; columns start 60 px wide and the user may drag them; cells are read-only and
// selection goes by whole rows, one contiguous block at most.
class GridControl : public QTableView {
    Q_OBJECT

public:
    explicit GridControl(int columns, int rows, QWidget* parent = nullptr);

    // Counts include the header row; setRowCount keeps at least that one.
    int rowCount() const;
    void setRowCount(int rows);
    int columnCount() const;

    // Row 0 is the header text. Reads outside the grid give "", writes there are ignored.
    QString cellText(int row, int column) const;
    // Every cell of a row, cheaper than asking for them one by one; "" outside the grid.
    QStringList rowTexts(int row) const;
    void setCellText(int row, int column, const QString& text);
    // The first cells of a row in one go, as if written one by one from column 0; the row's
    // other cells keep their text. Cells beyond the last column are ignored. Texts in UTF-8
    // are kept as they come, which spares a reader of UTF-8 results two conversions a cell.
    void setRowCells(int row, std::span<const QStringView> cells);
    void setRowCells(int row, std::span<const QUtf8StringView> cells);
    // Empties every data cell; the header stays.
    void clearCells();
    // Rows below move up; the cursor keeps its row number, steps up from a vanished last row,
    // and is dropped when only the header would be left for it.
    void deleteRow(int row);

    // The focused grid row, -1 for none. Setting selects that row alone; -1 clears.
    int cursorRow() const;
    void setCursorRow(int row);
    // Topmost and bottommost selected grid rows, {-1, -1} when nothing is selected.
    QPair<int, int> selectedRowRange() const;
    // After a drag over several rows: the cursor goes to the bottommost one, which is then
    // the only row selected. A plain click changes nothing.
    void keepLastSelectedRow();
    // Rows of another height (the design's default is 20), which the user cannot change either.
    void setRowHeight(int height);
    // Columns whose widths the user cannot drag.
    void fixColumnWidths();

    // Standing settings that follow rows as they are renumbered.
    void setRowStripes(const QColor& oddRows, const QColor& evenRows);
    // The stripes every grid of the program has.
    void setStandardRowStripes();
    void setFirstColumnHeaderColoured(bool coloured);
    void setCentered(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // One column's data cells coloured by their text, and a tool tip on a header cell.
    void setColumnTint(int column, ColumnTint tint);
    ColumnTint columnTint(int column) const;
    void setHeaderToolTip(int column, const QString& text);

    // Filling many rows: the changes in between reach the view as one reset, which also drops
    // the cursor and the selection.
    void beginBulkUpdate();
    void endBulkUpdate();

Q_SIGNALS:
    // After the cursor and selection moved to the row under the mouse, as a left click would.
    void rightButtonPressed(const QPoint& globalPosition);
    void leftButtonReleased();
    void doubleClickedInside();

protected:
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyLook();

    GridModel* m_model;
};
