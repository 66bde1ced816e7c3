/*
 * Packs the cells of one row into a single run of bytes: first every cell's length in column
 * order, then the UTF-8 texts back to back. The number of columns is not stored, so a row must be
 * read with the count it was packed with. Reading finds the cells through layoutOf(); writing
 * leaves the old bytes alone and returns a new row, whose bytes lie in the caller's blocks and
 * must not outlive them. Every write ends in the UTF-8 withCells(), the other forms preparing
 * views for it.
 */
#include "widgets/PackedCells.h"

#include "widgets/CellBlocks.h"

#include "common/TextHelpers.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Where each cell's bytes lie in a packed row.
struct Layout {
    QVarLengthArray<qsizetype, 16> starts; // one more than there are cells: the last is the end
};

Layout layoutOf(QByteArrayView bytes, int columns)
{
    Layout layout;
    // A row without bytes stands for empty cells throughout, so all offsets are 0.
    if (bytes.isEmpty()) {
        layout.starts.resize(columns + 1);
        std::fill(layout.starts.begin(), layout.starts.end(), 0);
        return layout;
    }
    QVarLengthArray<qsizetype, 16> lengths;
    qsizetype at = 0;
    for (int column = 0; column < columns; ++column) {
        qsizetype length = 0;
        int shift = 0;
        uchar byte = 0;
        // Seven bits a byte, lowest first, with the top bit set while more follow: 0xAC 0x02 gives
        // 44 + (2 << 7) = 300.
        do {
            byte = uchar(bytes[at++]);
            length |= qsizetype(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        lengths.append(length);
    }
    // The texts begin where the lengths end. For "ab", "" and "c" the lengths take 3 bytes and the
    // starts are 3, 5, 5 and 6.
    layout.starts.append(at);
    for (const qsizetype length : lengths)
        layout.starts.append(layout.starts.last() + length);
    return layout;
}

void appendLength(QVarLengthArray<char, 32>& prefix, qsizetype length)
{
    // The body runs at least once, so an empty cell still writes a 0 byte and keeps its place
    // among the lengths.
    do {
        const uchar low = uchar(length & 0x7f);
        length >>= 7;
        prefix.append(char(length > 0 ? low | 0x80 : low));
    } while (length > 0);
}

} // namespace

QString PackedCells::cell(int column, int columns) const
{
    if (m_size == 0 || column < 0 || column >= columns)
        return QString();
    const Layout layout = layoutOf(bytes(), columns);
    const QByteArrayView utf8 =
        bytes().sliced(layout.starts[column], layout.starts[column + 1] - layout.starts[column]);
    return exactTextFromUtf8(utf8);
}

QStringList PackedCells::cells(int columns) const
{
    QStringList texts;
    texts.reserve(columns);
    if (m_size == 0) {
        texts.resize(columns);
        return texts;
    }
    const Layout layout = layoutOf(bytes(), columns);
    for (int column = 0; column < columns; ++column)
        texts << exactTextFromUtf8(bytes().sliced(
            layout.starts[column], layout.starts[column + 1] - layout.starts[column]));
    return texts;
}

PackedCells PackedCells::withCells(std::span<const QStringView> values, int columns,
                                   CellBlocks& blocks) const
{
    // Encoded back to back into one scratch buffer, then packed like any UTF-8 row.
    const int given = std::min(int(values.size()), columns);
    // Stateless, so that half a surrogate pair at the end of one cell is not carried into the
    // next.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QVarLengthArray<char, 512> utf8;
    QVarLengthArray<qsizetype, 16> ends;
    for (int column = 0; column < given; ++column) {
        const QStringView value = values[size_t(column)];
        const qsizetype start = utf8.size();
        // Room for the longest possible result, cut back below to what was written.
        utf8.resize(start + encoder.requiredSpace(value.size()));
        const char* end = encoder.appendToBuffer(utf8.data() + start, value);
        utf8.resize(end - utf8.data());
        ends.append(utf8.size());
    }
    // Made only now that the buffer has its final size, since growing it may move the bytes; until
    // here just the end offsets are kept.
    QVarLengthArray<QUtf8StringView, 16> views;
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        views.append(QUtf8StringView(utf8.data() + start, end - start));
        start = end;
    }
    return withCells(views, columns, blocks);
}

// Each cell's bytes, new or kept, are found first, so that the row is stored at its exact size.
PackedCells PackedCells::withCells(std::span<const QUtf8StringView> values, int columns,
                                   CellBlocks& blocks) const
{
    const int given = std::min(int(values.size()), columns);
    // Only cells that are kept need finding; a whole row written anew, as a load writes each,
    // keeps none.
    const Layout old = given < columns ? layoutOf(bytes(), columns) : Layout();
    QVarLengthArray<QByteArrayView, 16> texts;
    QVarLengthArray<char, 32> prefix;
    qsizetype textBytes = 0;
    for (int column = 0; column < columns; ++column) {
        // Kept cells are views into the old row, whose bytes must stay put until they are copied
        // below.
        const QByteArrayView text =
            column < given
                ? QByteArrayView(values[size_t(column)].data(), values[size_t(column)].size())
                : bytes().sliced(old.starts[column], old.starts[column + 1] - old.starts[column]);
        texts.append(text);
        appendLength(prefix, text.size());
        textBytes += text.size();
    }
    // A row with no text drops its lengths as well and takes no room in the blocks.
    if (textBytes == 0)
        return PackedCells();
    PackedCells packed;
    packed.m_size = quint32(prefix.size() + textBytes);
    char* out = blocks.allocate(packed.m_size);
    packed.m_bytes = out;
    out = std::copy(prefix.begin(), prefix.end(), out);
    for (const QByteArrayView text : texts)
        out = std::copy(text.begin(), text.end(), out);
    return packed;
}

PackedCells PackedCells::copiedTo(CellBlocks& blocks) const
{
    PackedCells copy;
    copy.m_size = m_size;
    // The bytes are position independent, so they are copied as they stand, without decoding.
    if (m_size > 0) {
        char* out = blocks.allocate(m_size);
        std::copy(m_bytes, m_bytes + m_size, out);
        copy.m_bytes = out;
    }
    return copy;
}

PackedCells PackedCells::withCell(int column, QStringView value, int columns,
                                  CellBlocks& blocks) const
{
    // The result shares its bytes with this row, so a caller must not count them as left behind.
    if (column < 0 || column >= columns)
        return *this;
    QVarLengthArray<QString, 16> kept;
    QVarLengthArray<QStringView, 16> views;
    // Only the cells before `column` are decoded and handed back; withCells() takes the later ones
    // over as bytes. For column 2 of 5, cells 0 and 1 are read and 3 and 4 are not.
    for (int c = 0; c <= column; ++c)
        kept.append(c == column ? QString() : cell(c, columns));
    for (int c = 0; c <= column; ++c)
        views.append(c == column ? value : QStringView(kept[c]));
    return withCells(views, columns, blocks);
}
