// Workbooks come from any spreadsheet program, or are damaged, or were made to hurt, so the
// reader gets arbitrary bytes under the name their first bytes suggest: a ZIP holding an
// OpenDocument mimetype as .ods, anything else as .xlsx (which must be refused as no workbook
// unless it is one). The libraries read in a program of their own (moyuan-read-sheet), whose
// faults on a damaged file end only it. An OLE compound file (.xls) is left out: FreeXL reads
// outside its buffers on many damaged ones, and each such fault costs a sanitizer report in the
// reader, which takes a second.
// Properties: it never crashes and stays within the reader's memory bounds (the run's RSS limit);
// open() and error() agree; rows come with increasing row numbers and every one holds something;
// progress only grows and stays within 0..1000; reading again after rewind() gives the same
// rows; the other sheets of a workbook read the same way.

#include "db/transfer/SpreadsheetSource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& bytes)
{
    std::fprintf(stderr, "fuzz_spreadsheet_source: %s\n  file starts: %s\n", what,
                 bytes.left(200).toPercentEncoding().constData());
    std::abort();
}

QString suffixFor(const QByteArray& bytes)
{
    if (bytes.startsWith("PK"))
        return bytes.left(200).contains("application/vnd.oasis.opendocument")
                   ? QStringLiteral(".ods")
                   : QStringLiteral(".xlsx");
    return QStringLiteral(".xlsx");
}

QList<SourceRow> readAll(SpreadsheetSource& source, const QByteArray& bytes)
{
    QList<SourceRow> rows;
    int progress = 0;
    qint64 line = 0;
    while (std::optional<SourceRow> row = source.next()) {
        if (row->position <= line)
            fail("rows do not come with increasing row numbers", bytes);
        line = row->position;
        if (std::all_of(row->cells.begin(), row->cells.end(),
                        [](const QString& cell) { return cell.isEmpty(); }))
            fail("a row that holds nothing came", bytes);
        if (source.progressPermille() < progress || source.progressPermille() > 1000)
            fail("progress went back or past the end", bytes);
        progress = source.progressPermille();
        rows.append(*row);
    }
    return rows;
}

bool sameRows(const QList<SourceRow>& a, const QList<SourceRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SourceRow& x, const SourceRow& y) {
                          return x.position == y.position && x.cells == y.cells;
                      });
}

void readSheet(SpreadsheetSource& source, const QByteArray& bytes)
{
    const bool opened = source.open();
    if (opened != source.error().isEmpty())
        fail("open() and error() disagree", bytes);
    if (!opened)
        return;
    const QList<SourceRow> first = readAll(source, bytes);
    if (!source.rewind())
        fail("a sheet that opened could not be read again", bytes);
    if (!sameRows(first, readAll(source, bytes)))
        fail("reading again gave something else", bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/fuzz_spreadsheet_source-XXXXXX")
                                    : QDir::tempPath()
                                          + QStringLiteral("/fuzz_spreadsheet_source-XXXXXX"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return 0;
    const QString path = folder.filePath(QStringLiteral("customers") + suffixFor(bytes));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            fail("cannot write the input file", bytes);
    }

    SpreadsheetSource source(path);
    readSheet(source, bytes);
    // A second sheet, where there is one (the few first, so one input cannot take long).
    for (int sheet = 1; sheet < std::min<qsizetype>(source.sheetNames().size(), 3); ++sheet) {
        source.setSheet(sheet);
        readSheet(source, bytes);
    }
    QFile::remove(path);
    return 0;
}
