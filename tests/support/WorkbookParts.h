#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <zip.h>

// What a workbook the program wrote holds, read straight from its parts, to see how each cell
// was written (a text, a number, a date) and not only what a reader makes of it.
namespace workbookParts {

// A part of the workbook as it is in the file.
inline QByteArray partOf(const QString& path, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* part = zip_fopen(archive, name, 0)) {
            bytes.resize(qsizetype(stat.size));
            bytes.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(part, bytes.data(), stat.size))));
            zip_fclose(part);
        }
    }
    zip_discard(archive);
    return bytes;
}

// The cell's element in the sheet, e.g. <c r="B2" t="inlineStr"><is><t>013800138000</t></is></c>.
inline QString cellXml(const QByteArray& sheet, const QString& reference)
{
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(reference));
    return cell.match(QString::fromUtf8(sheet)).captured(0);
}

// A text as the XML holds it, read back.
inline QString unescaped(QString text)
{
    return text.replace("&quot;", "\"")
        .replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&amp;", "&");
}

// The workbook's table of texts, in order: a text cell names its text by its place there.
inline QStringList sharedTexts(const QString& path)
{
    QStringList texts;
    const QString table = QString::fromUtf8(partOf(path, "xl/sharedStrings.xml"));
    QRegularExpressionMatchIterator each =
        QRegularExpression("<si><t[^>]*>([^<]*)</t></si>").globalMatch(table);
    while (each.hasNext())
        texts << unescaped(each.next().captured(1));
    return texts;
}

// A cell as written: its kind ("text", "number", "date", or "" for an empty or missing cell)
// and its value (the text, the number, or the date's day number).
struct Cell {
    QString kind;
    QString value;
};

// A text is in the table of texts (`texts`), or in the cell itself in a streamed workbook.
inline Cell cellOf(const QByteArray& sheet, const QStringList& texts, const QString& reference)
{
    const QString xml = cellXml(sheet, reference);
    const QRegularExpressionMatch inCell =
        QRegularExpression(
            R"x(^<c r="\w+"( s="\d+")? t="inlineStr"><is><t[^>]*>([^<]*)</t></is></c>$)x")
            .match(xml);
    if (inCell.hasMatch())
        return {QStringLiteral("text"), unescaped(inCell.captured(2))};
    const QRegularExpressionMatch parts =
        QRegularExpression(R"x(^<c r="\w+"( s="(\d+)")?( t="(\w+)")?><v>([^<]*)</v></c>$)x")
            .match(xml);
    if (!parts.hasMatch())
        return {};
    if (parts.captured(4) == QLatin1String("s"))
        return {QStringLiteral("text"), texts.value(parts.captured(5).toInt())};
    return {parts.captured(2).isEmpty() ? QStringLiteral("number") : QStringLiteral("date"),
            parts.captured(5)};
}

} // namespace workbookParts
