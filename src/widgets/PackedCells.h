#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <span>

class CellBlocks;

// The texts of one grid row, packed into bytes that a CellBlocks holds: first the UTF-8 byte
// length of every cell (7 bits to a byte, the high bit saying another byte follows), then the
// cells' UTF-8 texts back to back. Most cells of a customer list are short and ASCII, so a row
// costs little more than its characters; a row of empty cells takes no bytes at all.
//
// A PackedCells is only where its bytes are: writing makes a new one in the blocks given and
// leaves the old bytes where they were, for the owner of the blocks to count as unused.
class PackedCells {
public:
    QString cell(int column, int columns) const;
    // Every cell, reading the lengths once rather than once a cell.
    QStringList cells(int columns) const;
    // This row with its first values.size() cells replaced; the others keep their text. Texts
    // that are in UTF-8 already are stored as they come.
    PackedCells withCells(std::span<const QStringView> values, int columns,
                          CellBlocks& blocks) const;
    PackedCells withCells(std::span<const QUtf8StringView> values, int columns,
                          CellBlocks& blocks) const;
    PackedCells withCell(int column, QStringView value, int columns, CellBlocks& blocks) const;
    // The same row, its bytes copied into `blocks`.
    PackedCells copiedTo(CellBlocks& blocks) const;
    qsizetype byteCount() const { return m_size; }

private:
    QByteArrayView bytes() const { return QByteArrayView(m_bytes, m_size); }

    const char* m_bytes = nullptr;
    quint32 m_size = 0;
};
