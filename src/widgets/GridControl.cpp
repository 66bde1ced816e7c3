/*
 * Gives a table view the addressing of a spreadsheet, where grid row 0 is the header and data rows
 * lie one above the view's own row numbers. Calls about text, stripes, tints and bulk updates pass
 * straight to the GridModel, which numbers rows the same way. The cursor, the selection and the
 * row heights belong to the view, so the methods for them add or subtract one when they cross
 * between the two numberings. The mouse handlers bring the selection up to date first and emit
 * their signals afterwards, so a receiver can ask for the cursor or the selected rows at once.
 */
#include "widgets/GridControl.h"

#include "widgets/GridModel.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 20;
constexpr int kColumnWidth = 60;
const QColor kGridLines(192, 192, 192);
const QColor kSelection(199, 217, 241);

} // namespace

GridControl::GridControl(int columns, int rows, QWidget* parent)
    : QTableView(parent), m_model(new GridModel(columns, rows, this))
{
    // This also creates the selection model, which the cursor and selection methods use without a
    // null check.
    setModel(m_model);
    applyLook();
}

int GridControl::rowCount() const { return m_model->gridRowCount(); }

void GridControl::setRowCount(int rows) { m_model->setGridRowCount(rows); }

int GridControl::columnCount() const { return m_model->columnCount(); }

QString GridControl::cellText(int row, int column) const { return m_model->cellText(row, column); }

QStringList GridControl::rowTexts(int row) const { return m_model->rowTexts(row); }

void GridControl::setCellText(int row, int column, const QString& text)
{
    m_model->setCellText(row, column, text);
}

void GridControl::setRowCells(int row, std::span<const QStringView> cells)
{
    m_model->setRowCells(row, cells);
}

void GridControl::setRowCells(int row, std::span<const QUtf8StringView> cells)
{
    m_model->setRowCells(row, cells);
}

void GridControl::clearCells() { m_model->clearCells(); }

void GridControl::deleteRow(int row)
{
    if (row < 1 || row >= rowCount())
        return;
    // Read before the removal, because Qt may move the current index while the row goes.
    const int cursor = cursorRow();
    m_model->removeGridRow(row);
    if (m_model->isBulkUpdating() || cursor < 0)
        return;
    // Qt would move the current index along with its item; the list wants the row number kept.
    const int kept = std::min(cursor, rowCount() - 1);
    // With rowCount() at 5 and the cursor on row 4, deleting row 4 leaves a count of 4 and the
    // cursor on 3. Deleting the sole data row leaves a count of 1, so kept is 0 and the cursor is
    // cleared.
    setCursorRow(kept >= 1 ? kept : -1);
}

int GridControl::cursorRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

void GridControl::setCursorRow(int row)
{
    // Row 0 counts as outside too, since the header cannot hold the cursor.
    if (row < 1 || row >= rowCount()) {
        selectionModel()->clear();
        return;
    }
    // Column 0 stands for the whole row: the Rows flag widens the selection, and scrolling to this
    // cell can also bring the first column back into view.
    const QModelIndex target = m_model->index(row - 1, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
    scrollTo(target);
}

QPair<int, int> GridControl::selectedRowRange() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return {-1, -1};
    // Both start beyond what a range can give, so the first range replaces them. Model rows 2 to 4
    // come out as {3, 5}.
    int top = rowCount();
    int bottom = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    return {top + 1, bottom + 1};
}

void GridControl::setRowStripes(const QColor& oddRows, const QColor& evenRows)
{
    m_model->setRowStripes(oddRows, evenRows);
}

void GridControl::setFirstColumnHeaderColoured(bool coloured)
{
    m_model->setFirstColumnHeaderColoured(coloured);
}

void GridControl::setCentered(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    m_model->setCentered(firstRow, lastRow, firstColumn, lastColumn);
}

void GridControl::setColumnTint(int column, ColumnTint tint)
{
    m_model->setColumnTint(column, std::move(tint));
}

ColumnTint GridControl::columnTint(int column) const { return m_model->columnTint(column); }

void GridControl::setHeaderToolTip(int column, const QString& text)
{
    m_model->setHeaderToolTip(column, text);
}

void GridControl::beginBulkUpdate() { m_model->beginBulkUpdate(); }

void GridControl::endBulkUpdate() { m_model->endBulkUpdate(); }

// A right press first does what a left click would, so the context menu that follows always
// acts on the row under the mouse.
void GridControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Beside the rows there is no index: the selection is emptied but the current index stays, so
    // cursorRow() can still name a row while selectedRowRange() gives {-1, -1}.
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    Q_EMIT rightButtonPressed(event->globalPosition().toPoint());
}

void GridControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that receivers of the signal find the selection as the release
    // leaves it.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonReleased();
}

void GridControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Emitted for a double click with whichever button and also beside the rows, so a receiver
    // that needs a row has to ask for it.
    Q_EMIT doubleClickedInside();
}

void GridControl::keepLastSelectedRow()
{
    // With nothing selected both ends are -1, which counts as a single row and changes nothing.
    // Rows 3 to 5 leave the cursor on 5.
    const auto [first, last] = selectedRowRange();
    if (first != last)
        setCursorRow(last);
}

void GridControl::setRowHeight(int height)
{
    // The minimum goes first, because Qt keeps the default size from falling below it: going from
    // 20 to 16 in the other order would stay at 20. The height is also the divisor in
    // updateGeometries(), so it must be above 0.
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void GridControl::fixColumnWidths()
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void GridControl::updateGeometries()
{
    QTableView::updateGeometries();
    // Whole rows only, as a spreadsheet shows them: the viewport's height is kept to a multiple
    // of the row height, so scrolled to the end no part of a row is left at the top, and the
    // rows scrolled out of view are always whole ones.
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const QMargins margins = viewportMargins();
    // Adding the bottom margin back gives the height there would be without it. With 415 px and
    // rows of 20 px the spare is 15, which leaves a viewport of 400 px.
    const int spare = (viewport()->height() + margins.bottom()) % rowHeight;
    // Setting margins resizes the viewport, which can lead back into this method; stopping once
    // the margin fits ends that recursion.
    if (spare == margins.bottom())
        return;
    setViewportMargins(margins.left(), margins.top(), margins.right(), spare);
    QTableView::updateGeometries();
    // The base class sets viewport margins of its own, with none at the bottom, so the spare has
    // to be put back after it has run.
    setViewportMargins(margins.left(), margins.top(), margins.right(), spare);
}

void GridControl::applyLook()
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(kGridLines.name()));

    // The unfocused grid keeps the same selection colour: the list is mostly read while the
    // user works in a menu or another pane.
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, Qt::white);
        colours.setColor(group, QPalette::Text, Qt::black);
        colours.setColor(group, QPalette::Highlight, kSelection);
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);

    QHeaderView* rows = verticalHeader();
    // Though hidden, this header still decides the height of the rows.
    rows->hide();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* columns = horizontalHeader();
    columns->setFixedHeight(kHeaderHeight);
    columns->setDefaultSectionSize(kColumnWidth);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setSectionsClickable(false);
    // Only the right and bottom edges are drawn, so neighbouring sections share one line and do
    // not double it.
    columns->setStyleSheet(QStringLiteral("QHeaderView::section {"
                                          " background-color: %1; color: black;"
                                          " border: none; border-right: 1px solid %2;"
                                          " border-bottom: 1px solid %2; padding: 0px 2px; }")
                               .arg(QColor(GridModel::kHeaderColour).name(), kGridLines.name()));
}

void GridControl::setStandardRowStripes()
{
    setRowStripes(QColor(GridModel::kOddRowColour), QColor(GridModel::kEvenRowColour));
}
