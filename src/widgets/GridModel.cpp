/*
 * Stores the grid's texts as one packed run of bytes per row and serves them to Qt's views. A cell
 * write goes through repack(), which has PackedCells build the row anew in the shared blocks and
 * counts the old bytes as unused; leaveBytes() copies the rows into fresh blocks when too many
 * have piled up. Rows and cells that change are announced by Qt's insert and remove signals or by
 * announceData(), and during a bulk update by nothing but the closing reset. When a view asks for
 * a background, the column tint comes before the first column's header colour, and that before the
 * stripes.
 */
#include "widgets/GridModel.h"

#include <algorithm>
#include <utility>

namespace {

// One for each bit of Row::centred, so more columns would need a wider mask there.
constexpr int kCentredColumns = 32;
// Below this the unused bytes are not worth a copy of the rows.
constexpr qsizetype kCompactionBytes = 1024 * 1024;

quint32 columnMask(int firstColumn, int lastColumn)
{
    quint32 mask = 0;
    // Columns 2 to 4 give binary 11100, which is 28. Columns from 32 on are left out, as a shift
    // by the full width of the type is undefined.
    for (int column = firstColumn; column <= lastColumn && column < kCentredColumns; ++column)
        mask |= quint32(1) << column;
    return mask;
}

} // namespace

// The count includes the header, which is kept apart: 10 rows make 9 in m_rows, and 1 or less
// makes none.
GridModel::GridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::max(columns, 0)), m_rows(std::max(rows, 1) - 1)
{
}

int GridModel::gridRowCount() const { return int(m_rows.size()) + 1; }

void GridModel::setGridRowCount(int rows)
{
    const int wanted = std::max(rows, 1) - 1;
    const int current = int(m_rows.size());
    if (wanted > current) {
        // Qt wants the range announced before the rows change. Going from 4 data rows to 10
        // inserts model rows 4 to 9.
        if (!m_bulk)
            beginInsertRows(QModelIndex(), current, wanted - 1);
        // New rows start empty and uncentred; an earlier setCentered() does not reach them.
        m_rows.resize(wanted);
        if (!m_bulk)
            endInsertRows();
    } else if (wanted < current) {
        if (!m_bulk)
            beginRemoveRows(QModelIndex(), wanted, current - 1);
        // Added up while the rows still exist, since their sizes go with them.
        qsizetype left = 0;
        for (auto row = m_rows.begin() + wanted; row != m_rows.end(); ++row)
            left += row->cells.byteCount();
        m_rows.resize(wanted);
        // Called after the rows are gone, so that a compaction copies just those that stay.
        leaveBytes(m_rowBytes, m_rows, left);
        if (!m_bulk)
            endRemoveRows();
    }
}

// The header goes through the same steps as a data row, as a span of one with bytes of its own.
template <typename Pack> void GridModel::repack(int row, Pack pack)
{
    const bool header = row == 0;
    Bytes& bytes = header ? m_headerBytes : m_rowBytes;
    PackedCells& stored = gridRow(row).cells;
    const qsizetype left = stored.byteCount();
    // The old bytes are read while room for the new ones is taken from the same blocks, so the
    // blocks must not move what they already hold.
    stored = pack(stored, bytes.blocks);
    leaveBytes(bytes, header ? std::span<Row>(&m_header, 1) : std::span<Row>(m_rows), left);
}

QString GridModel::cellText(int row, int column) const
{
    return contains(row, column) ? gridRow(row).cells.cell(column, m_columns) : QString();
}

QStringList GridModel::rowTexts(int row) const
{
    // Still one entry per column, so callers can index the list without checking the row first.
    if (!contains(row, 0))
        return QStringList(m_columns, QString());
    return gridRow(row).cells.cells(m_columns);
}

void GridModel::setCellText(int row, int column, const QString& text)
{
    if (!contains(row, column))
        return;
    repack(row, [&](const PackedCells& cells, CellBlocks& blocks) {
        return cells.withCell(column, text, m_columns, blocks);
    });
    announceData(row, row, column, column, Qt::DisplayRole);
}

template <typename View> void GridModel::writeRowCells(int row, std::span<const View> cells)
{
    if (!contains(row, 0) || cells.empty())
        return;
    repack(row, [&](const PackedCells& stored, CellBlocks& blocks) {
        return stored.withCells(cells, m_columns, blocks);
    });
    // Three cells written to a row of five columns announce columns 0 to 2, eight cells announce 0
    // to 4.
    announceData(row, row, 0, std::min(int(cells.size()), m_columns) - 1, Qt::DisplayRole);
}

void GridModel::setRowCells(int row, std::span<const QStringView> cells)
{
    writeRowCells(row, cells);
}

void GridModel::setRowCells(int row, std::span<const QUtf8StringView> cells)
{
    writeRowCells(row, cells);
}

void GridModel::clearCells()
{
    // Each row has to let go of its bytes before the blocks are reset, or it would point at memory
    // handed out again. Centring is kept.
    for (Row& row : m_rows)
        row.cells = PackedCells();
    m_rowBytes.blocks.reset();
    m_rowBytes.unused = 0;
    announceData(1, gridRowCount() - 1, 0, m_columns - 1, Qt::DisplayRole);
}

void GridModel::removeGridRow(int row)
{
    if (row < 1 || row >= gridRowCount())
        return;
    if (!m_bulk)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    // Text and centring travel with the rows that move up, while stripes follow the position.
    const qsizetype left = m_rows[size_t(row - 1)].cells.byteCount();
    m_rows.erase(m_rows.begin() + (row - 1));
    leaveBytes(m_rowBytes, m_rows, left);
    if (!m_bulk)
        endRemoveRows();
    // The rows that moved up changed parity, and with it their stripe.
    if (m_striped)
        announceData(row, gridRowCount() - 1, 0, m_columns - 1, Qt::BackgroundRole);
}

void GridModel::leaveBytes(Bytes& bytes, std::span<Row> rows, qsizetype count)
{
    bytes.unused += count;
    // Both limits must be reached. With 4 MiB used, 1.5 MiB unused is left alone and 2 MiB starts
    // the copying; with 1 MiB used, half of it is still too little.
    if (bytes.unused < kCompactionBytes || bytes.unused < bytes.blocks.usedBytes() / 2)
        return;
    CellBlocks fresh;
    // `rows` must hold every row that points into these blocks: one left out would point at
    // released memory. The old blocks stay alive until the last row has been copied.
    for (Row& row : rows)
        row.cells = row.cells.copiedTo(fresh);
    bytes.blocks = std::move(fresh);
    bytes.unused = 0;
}

void GridModel::setCentered(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, gridRowCount() - 1);
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, m_columns - 1);
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    const quint32 mask = columnMask(firstColumn, lastColumn);
    // Bits are only added, and row 0 sets them on the header.
    for (int row = firstRow; row <= lastRow; ++row)
        gridRow(row).centred |= mask;
    announceData(firstRow, lastRow, firstColumn, lastColumn, Qt::TextAlignmentRole);
}

void GridModel::setRowStripes(const QColor& oddRows, const QColor& evenRows)
{
    m_striped = true;
    m_oddRows = QBrush(oddRows);
    m_evenRows = QBrush(evenRows);
    announceData(1, gridRowCount() - 1, 0, m_columns - 1, Qt::BackgroundRole);
}

void GridModel::setFirstColumnHeaderColoured(bool coloured)
{
    if (coloured == m_firstColumnHeaderColoured)
        return;
    m_firstColumnHeaderColoured = coloured;
    announceData(1, gridRowCount() - 1, 0, 0, Qt::BackgroundRole);
}

void GridModel::setColumnTint(int column, ColumnTint tint)
{
    if (column < 0 || column >= m_columns)
        return;
    const int before = m_tintedColumn;
    // Tested before the move below, which may leave `tint` empty. Only one column is tinted at a
    // time, and an empty tint ends that whichever valid column it names.
    m_tintedColumn = tint ? column : -1;
    m_tint = std::move(tint);
    // Both the column that loses the tint and the one that gains it need repainting.
    for (const int changed : {before, m_tintedColumn}) {
        if (changed >= 0)
            announceData(1, gridRowCount() - 1, changed, changed, Qt::BackgroundRole);
    }
}

ColumnTint GridModel::columnTint(int column) const
{
    return column == m_tintedColumn ? m_tint : ColumnTint();
}

void GridModel::setHeaderToolTip(int column, const QString& text)
{
    if (column < 0 || column >= m_columns)
        return;
    // Stays empty until the first tool tip is set, which is why headerData() checks the size
    // before it looks.
    m_headerToolTips.resize(size_t(m_columns));
    m_headerToolTips[size_t(column)] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::beginBulkUpdate()
{
    // Calls do not nest: a second begin is ignored, and the first end closes the update.
    if (m_bulk)
        return;
    beginResetModel();
    m_bulk = true;
}

void GridModel::endBulkUpdate()
{
    if (!m_bulk)
        return;
    // Lowered before the reset ends, so that changes made by whoever reacts to it are announced
    // again.
    m_bulk = false;
    endResetModel();
}

bool GridModel::isBulkUpdating() const { return m_bulk; }

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Row& row = m_rows[size_t(index.row())];
    const int column = index.column();
    // m_tintedColumn is -1 unless m_tint holds something to call, so a match means it can be
    // called.
    if (column == m_tintedColumn
        && (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::ToolTipRole)) {
        // Worked out anew for each of the three roles, so the tint runs several times for one
        // painted cell.
        const QString text = row.cells.cell(column, m_columns);
        // An empty cell shows no customer, so there is nothing to tell about it.
        const CellTint tint = text.isEmpty() ? CellTint() : m_tint(text);
        if (role == Qt::BackgroundRole)
            return tint.background.isValid() ? QVariant(QBrush(tint.background))
                                             : stripe(index.row(), column);
        if (role == Qt::ForegroundRole)
            return tint.foreground.isValid() ? QVariant(QBrush(tint.foreground))
                                             : QVariant(m_black);
        return tint.toolTip.isEmpty() ? QVariant() : QVariant(tint.toolTip);
    }
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.cell(column, m_columns);
    case Qt::TextAlignmentRole:
        return alignment(row, column);
    case Qt::BackgroundRole:
        return stripe(index.row(), column);
    case Qt::ForegroundRole:
        return m_black;
    default:
        return QVariant();
    }
}

QVariant GridModel::stripe(int modelRow, int column) const
{
    if (column == 0 && m_firstColumnHeaderColoured)
        return m_headerBrush;
    if (!m_striped)
        return m_white;
    // Model row 0 is grid row 1, the first odd row.
    return modelRow % 2 == 0 ? m_oddRows : m_evenRows;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to Qt's defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_header.cells.cell(section, m_columns);
    case Qt::TextAlignmentRole:
        return alignment(m_header, section);
    case Qt::ToolTipRole:
        return size_t(section) < m_headerToolTips.size()
                       && !m_headerToolTips[size_t(section)].isEmpty()
                   ? QVariant(m_headerToolTips[size_t(section)])
                   : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GridModel::contains(int row, int column) const
{
    return row >= 0 && row < gridRowCount() && column >= 0 && column < m_columns;
}

// Does no range check of its own; callers make sure first that the row exists.
GridModel::Row& GridModel::gridRow(int row)
{
    return row == 0 ? m_header : m_rows[size_t(row - 1)];
}

const GridModel::Row& GridModel::gridRow(int row) const
{
    return row == 0 ? m_header : m_rows[size_t(row - 1)];
}

// Plain ints, because that is what the views of Qt 6.4 read back from this role.
QVariant GridModel::alignment(const Row& row, int column) const
{
    // The column is compared before the shift, which must stay below 32. With a mask of 28, column
    // 3 gives 28 >> 3 = 3, whose lowest bit is set, so it is centred.
    const bool centred = column < kCentredColumns && (row.centred >> column) & 1;
    return int(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

// Tells views about a block of grid rows, the header part as header data; silent during a
// bulk update, whose reset covers everything.
void GridModel::announceData(int firstRow, int lastRow, int firstColumn, int lastColumn, int role)
{
    if (m_bulk || lastColumn < firstColumn)
        return;
    // Grid rows 0 to 4 go out as header data and then as model rows 0 to 3. A block of the header
    // alone ends after the first signal.
    if (firstRow == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, firstColumn, lastColumn);
        firstRow = 1;
    }
    if (firstRow > lastRow)
        return;
    Q_EMIT dataChanged(index(firstRow - 1, firstColumn), index(lastRow - 1, lastColumn), {role});
}
