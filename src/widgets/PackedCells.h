#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <span>

// The texts of one grid row in a single allocation: first the UTF-8 byte length of every cell
// (7 bits to a byte, the high bit saying another byte follows), then the cells' UTF-8 texts
// back to back. Most cells of a customer list are short and ASCII, so a row costs little more
// than its characters; a row of empty cells owns no memory at all.
class PackedCells {
public:
    QString cell(int column, int columns) const;
    // Every cell, reading the lengths once rather than once a cell.
    QStringList cells(int columns) const;
    // Replace the first values.size() cells; the others keep their text. Texts that are in
    // UTF-8 already are stored as they come.
    void setCells(std::span<const QStringView> values, int columns);
    void setCells(std::span<const QUtf8StringView> values, int columns);
    void setCell(int column, QStringView value, int columns);
    void clear() { m_bytes = QByteArray(); }

private:
    QByteArray m_bytes;
};
