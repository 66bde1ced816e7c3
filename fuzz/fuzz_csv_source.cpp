// CSV files come from any program, or are not CSV at all, so the reader gets arbitrary bytes,
// read with the encoding and delimiter it finds or with the ones a user picked.
// Properties: it never crashes; a second reading after rewind() gives the same header, rows and
// error; rows start on increasing lines; progress only grows and stays within 0..1000; after an
// error no row comes.

#include "db/transfer/CsvSource.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Reading {
    bool opened = false;
    QStringList header;
    QList<SourceRow> rows;
    QString error;
};

[[noreturn]] void fail(const char* what, const QByteArray& bytes)
{
    std::fprintf(stderr, "fuzz_csv_source: %s\n  file: %s\n", what,
                 bytes.left(400).toPercentEncoding().constData());
    std::abort();
}

Reading readAll(CsvSource& source, bool opened, const QByteArray& bytes)
{
    Reading reading{opened, source.header(), {}, {}};
    int progress = 0;
    qint64 line = 1;
    while (std::optional<SourceRow> row = source.next()) {
        if (row->position <= line)
            fail("rows do not start on increasing lines", bytes);
        line = row->position;
        if (source.progressPermille() < progress || source.progressPermille() > 1000)
            fail("progress went back or past the end", bytes);
        progress = source.progressPermille();
        reading.rows.append(*row);
    }
    reading.error = source.error();
    if (!reading.error.isEmpty() && source.next())
        fail("a row came after an error", bytes);
    return reading;
}

bool sameRows(const QList<SourceRow>& a, const QList<SourceRow>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SourceRow& x, const SourceRow& y) {
                          return x.position == y.position && x.cells == y.cells;
                      });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/fuzz_csv_source-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/fuzz_csv_source-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("customers.csv"));

    FuzzedDataProvider input(data, size);
    // 0 lets the reader find the encoding; 1..4 is a user's choice.
    const int encoding = input.ConsumeIntegralInRange(0, 4);
    const int delimiter = input.ConsumeIntegralInRange(0, 3);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            fail("cannot write the input file", bytes);
    }

    CsvSource source(path);
    if (encoding > 0)
        source.setEncoding(CsvSource::encodings().at(encoding - 1).encoding);
    if (delimiter > 0)
        source.setDelimiter(CsvSource::delimiters().at(delimiter - 1).delimiter);
    const bool opened = source.open();
    if (opened != source.error().isEmpty())
        fail("open() and error() disagree", bytes);
    const Reading first = readAll(source, opened, bytes);
    const bool rewound = source.rewind();
    const Reading second = readAll(source, rewound, bytes);
    if (first.opened != second.opened || first.header != second.header
        || !sameRows(first.rows, second.rows) || first.error != second.error)
        fail("reading again gave something else", bytes);
    return 0;
}
