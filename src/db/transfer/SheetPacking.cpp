/*
 * Turns a SheetContent into bytes and back with QDataStream, writing a qint64 count before the
 * rows and before the merges. The stream carries no field names, so both functions must go through
 * the same fields in the same order and with the same types.
 */
#include "db/transfer/SheetPacking.h"

#include <QDataStream>
#include <QIODevice>

QByteArray packedSheet(const SheetContent& content)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << content.sheetNames << content.error << qint64(content.rows.size());
    for (const SourceRow& row : content.rows)
        out << row.position << row.cells << row.sourceNumber;
    out << qint64(content.merges.size());
    for (const SheetContent::Merge& merge : content.merges)
        out << merge.firstRow << merge.lastRow << merge.firstColumn << merge.lastColumn;
    return bytes;
}

std::optional<SheetContent> unpackedSheet(const QByteArray& bytes)
{
    SheetContent content;
    QDataStream in(bytes);
    qint64 rows = 0;
    in >> content.sheetNames >> content.error >> rows;
    // The status check stops the loop once the bytes run out, so a large count in a cut-off stream
    // adds at most one incomplete row.
    for (qint64 i = 0; i < rows && in.status() == QDataStream::Ok; ++i) {
        SourceRow row;
        in >> row.position >> row.cells >> row.sourceNumber;
        content.rows.push_back(std::move(row));
    }
    qint64 merges = 0;
    in >> merges;
    for (qint64 i = 0; i < merges && in.status() == QDataStream::Ok; ++i) {
        SheetContent::Merge merge;
        in >> merge.firstRow >> merge.lastRow >> merge.firstColumn >> merge.lastColumn;
        content.merges.append(merge);
    }
    // Bytes left over are refused just as missing ones are.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return content;
}
