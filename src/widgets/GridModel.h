#pragma once

#include "widgets/CellBlocks.h"
#include "widgets/CellTint.h"
#include "widgets/PackedCells.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include <span>
#include <vector>

// The cells behind GridControl. The grid talks like a spreadsheet: grid row 0 is the header
// (served as horizontal header data), grid rows 1.. are model rows 0.. .
//
// The customer grid holds 100,000+ rows, so a row keeps all its cells packed together in the
// model's blocks and never one object per cell: an empty row takes no bytes at all.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr QRgb kHeaderColour = qRgb(236, 233, 216);
    // The stripes of the program's grids: odd rows white, even rows pale green.
    static constexpr QRgb kOddRowColour = qRgb(255, 255, 255);
    static constexpr QRgb kEvenRowColour = qRgb(231, 239, 231);

    GridModel(int columns, int rows, QObject* parent = nullptr);

    // Grid addressing; rows count the header, so there is always at least one.
    int gridRowCount() const;
    void setGridRowCount(int rows);
    QString cellText(int row, int column) const;
    QStringList rowTexts(int row) const;
    void setCellText(int row, int column, const QString& text);
    // Writes the first cells.size() cells of a row, the others keep their text.
    void setRowCells(int row, std::span<const QStringView> cells);
    void setRowCells(int row, std::span<const QUtf8StringView> cells);
    void clearCells();
    void removeGridRow(int row);

    // Centring is added to whatever is centred already; it covers the first 32 columns.
    void setCentered(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void setRowStripes(const QColor& oddRows, const QColor& evenRows);
    void setFirstColumnHeaderColoured(bool coloured);
    // The data cells of one column take their look from `tint` (none: the stripes again).
    void setColumnTint(int column, ColumnTint tint);
    ColumnTint columnTint(int column) const;
    void setHeaderToolTip(int column, const QString& text);

    // Between these, changes go to storage only; the end tells views with a single reset.
    void beginBulkUpdate();
    void endBulkUpdate();
    bool isBulkUpdating() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        PackedCells cells;
        quint32 centred = 0; // bit c: column c is centred
    };

    // Where a set of rows keeps its packed cells, and how many of those bytes it no longer uses.
    struct Bytes {
        CellBlocks blocks;
        qsizetype unused = 0;
    };

    template <typename View> void writeRowCells(int row, std::span<const View> cells);
    // A row's cells packed anew: `pack` makes them from the row's cells and the blocks to pack
    // into.
    template <typename Pack> void repack(int row, Pack pack);
    // Counts bytes that `rows` left behind in `bytes`; once they outweigh those in use, the rows
    // are copied into fresh blocks.
    void leaveBytes(Bytes& bytes, std::span<Row> rows, qsizetype count);
    bool contains(int row, int column) const;
    Row& gridRow(int row);
    const Row& gridRow(int row) const;
    QVariant alignment(const Row& row, int column) const;
    QVariant stripe(int modelRow, int column) const;
    void announceData(int firstRow, int lastRow, int firstColumn, int lastColumn, int role);

    int m_columns;
    Row m_header;
    std::vector<Row> m_rows;
    // The header's bytes apart, so that emptying the rows can hand all of theirs out again.
    Bytes m_headerBytes;
    Bytes m_rowBytes;
    bool m_bulk = false;
    bool m_striped = false;
    bool m_firstColumnHeaderColoured = false;
    int m_tintedColumn = -1;
    ColumnTint m_tint;
    std::vector<QString> m_headerToolTips;
    QBrush m_oddRows;
    QBrush m_evenRows;
    QBrush m_white{Qt::white};
    QBrush m_headerBrush{QColor(kHeaderColour)};
    QBrush m_black{Qt::black};
};
