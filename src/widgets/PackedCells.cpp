#include "widgets/PackedCells.h"

#include "common/TextHelpers.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Where each cell's bytes lie in a packed row.
struct Layout {
    QVarLengthArray<qsizetype, 16> starts; // one more than there are cells: the last is the end
};

Layout layoutOf(const QByteArray& bytes, int columns)
{
    Layout layout;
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
        do {
            byte = uchar(bytes[at++]);
            length |= qsizetype(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        lengths.append(length);
    }
    layout.starts.append(at);
    for (const qsizetype length : lengths)
        layout.starts.append(layout.starts.last() + length);
    return layout;
}

void appendLength(QVarLengthArray<char, 32>& prefix, qsizetype length)
{
    do {
        const uchar low = uchar(length & 0x7f);
        length >>= 7;
        prefix.append(char(length > 0 ? low | 0x80 : low));
    } while (length > 0);
}

} // namespace

QString PackedCells::cell(int column, int columns) const
{
    if (m_bytes.isEmpty() || column < 0 || column >= columns)
        return QString();
    const Layout layout = layoutOf(m_bytes, columns);
    const QByteArrayView utf8 = QByteArrayView(m_bytes).sliced(
        layout.starts[column], layout.starts[column + 1] - layout.starts[column]);
    return exactTextFromUtf8(utf8);
}

QStringList PackedCells::cells(int columns) const
{
    QStringList texts;
    texts.reserve(columns);
    if (m_bytes.isEmpty()) {
        texts.resize(columns);
        return texts;
    }
    const Layout layout = layoutOf(m_bytes, columns);
    for (int column = 0; column < columns; ++column)
        texts << exactTextFromUtf8(QByteArrayView(m_bytes).sliced(
            layout.starts[column], layout.starts[column + 1] - layout.starts[column]));
    return texts;
}

void PackedCells::setCells(std::span<const QStringView> values, int columns)
{
    // Encoded back to back into one scratch buffer, then packed like any UTF-8 row.
    const int given = std::min(int(values.size()), columns);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    QVarLengthArray<char, 512> utf8;
    QVarLengthArray<qsizetype, 16> ends;
    for (int column = 0; column < given; ++column) {
        const QStringView value = values[size_t(column)];
        const qsizetype start = utf8.size();
        utf8.resize(start + encoder.requiredSpace(value.size()));
        const char* end = encoder.appendToBuffer(utf8.data() + start, value);
        utf8.resize(end - utf8.data());
        ends.append(utf8.size());
    }
    QVarLengthArray<QUtf8StringView, 16> views;
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        views.append(QUtf8StringView(utf8.data() + start, end - start));
        start = end;
    }
    setCells(views, columns);
}

// Each cell's bytes, new or kept, are found first, so that the row is stored at its exact size
// in one allocation.
void PackedCells::setCells(std::span<const QUtf8StringView> values, int columns)
{
    const int given = std::min(int(values.size()), columns);
    const Layout old = layoutOf(m_bytes, columns);
    QVarLengthArray<QByteArrayView, 16> texts;
    QVarLengthArray<char, 32> prefix;
    qsizetype textBytes = 0;
    for (int column = 0; column < columns; ++column) {
        const QByteArrayView text =
            column < given
                ? QByteArrayView(values[size_t(column)].data(), values[size_t(column)].size())
                : QByteArrayView(m_bytes).sliced(old.starts[column],
                                                 old.starts[column + 1] - old.starts[column]);
        texts.append(text);
        appendLength(prefix, text.size());
        textBytes += text.size();
    }
    if (textBytes == 0) {
        clear();
        return;
    }
    QByteArray packed(prefix.size() + textBytes, Qt::Uninitialized);
    char* out = std::copy(prefix.begin(), prefix.end(), packed.data());
    for (const QByteArrayView text : texts)
        out = std::copy(text.begin(), text.end(), out);
    m_bytes = std::move(packed);
}

void PackedCells::setCell(int column, QStringView value, int columns)
{
    if (column < 0 || column >= columns)
        return;
    QVarLengthArray<QString, 16> kept;
    QVarLengthArray<QStringView, 16> views;
    for (int c = 0; c <= column; ++c)
        kept.append(c == column ? QString() : cell(c, columns));
    for (int c = 0; c <= column; ++c)
        views.append(c == column ? value : QStringView(kept[c]));
    setCells(views, columns);
}
