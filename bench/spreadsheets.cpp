// Export to a workbook beside export to CSV, and import from a workbook beside import of the
// same rows from CSV, at one list size:
//     moyuan_spreadsheet_bench [--runs R] [N]        (default: 5 runs of 100000)
// Every export and every import runs in a process of its own, so that each line's peak memory
// is that of the one operation (the list it works on included). Times are processor time.
// Under the workbook's figure it prints what zlib alone takes to compress the same parts: the
// floor under any export through libxlsxwriter, which compresses at zlib's default level.
#include "CustomerGenerator.h"
#include "Stopwatch.h"

#include "common/TextHelpers.h"
#include "db/Database.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CustomerImport.h"
#include "db/transfer/SpreadsheetSource.h"
#include "db/transfer/XlsxWriter.h"
#include "os/Configuration.h"
#include "report/GridExport.h"
#include "widgets/GridControl.h"

#include <FakeDialogs.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

void fail(const QString& message)
{
    std::fprintf(stderr, "moyuan_spreadsheet_bench: %s\n", qPrintable(message));
    std::exit(1);
}

// The peak resident memory of this program, from the kernel's high-water mark of its own
// memory. Not getrusage's ru_maxrss: that keeps what the process held before it started this
// program, which is the whole benchmark that forked it.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    fail(QStringLiteral("no VmHWM in /proc/self/status"));
    return 0;
}

// The largest peak of the processes this one waited for: a workbook is read in a copy of the
// importing process, whose work the import's figures must hold.
qint64 childrenPeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

QStringList gridHeader()
{
    QStringList header{QStringLiteral("编号")};
    for (int field = 0; field < Customers::fieldCount; ++field)
        header << ImportMapping::fieldTitle(field);
    return header;
}

// A customer as the grid shows it: the program's date texts.
QStringList shownRow(qint64 number, const CustomerRecord& c)
{
    return {QString::number(number),
            c.hostName,
            c.phone,
            c.qq,
            c.email,
            c.domain,
            c.category,
            formatDateText(c.purchaseDate),
            formatDateText(c.expiry),
            c.price,
            c.cost,
            c.profit};
}

// The customer grid's export of `customers` generated customers, as the kind given.
int exportList(const QString& kind, qint64 customers, const QString& path)
{
    const QStringList header = gridHeader();
    GridControl grid(int(header.size()), int(customers) + 1);
    grid.beginBulkUpdate();
    for (int column = 0; column < header.size(); ++column)
        grid.setCellText(0, column, header[column]);
    CustomerGenerator generator;
    for (qint64 i = 1; i <= customers; ++i) {
        const QStringList row = shownRow(i, generator.next());
        for (int column = 0; column < row.size(); ++column)
            grid.setCellText(int(i), column, row[column]);
    }
    grid.endBulkUpdate();
    FakeDialogs dialogs;
    QTemporaryDir programFolder;
    const GridExport exporting(grid, dialogs, programFolder.path());
    const Stopwatch stopwatch;
    const QString failure =
        kind == QLatin1String("xlsx")
            ? exporting.writeXlsx(path, QStringLiteral("客户列表"), {0, 9, 10, 11})
            : exporting.writeCsv(path);
    const double milliseconds = stopwatch.milliseconds();
    if (!failure.isEmpty())
        fail(failure);
    std::printf("%.1f %lld\n", milliseconds, peakKiB());
    return 0;
}

// The same customers as writeCustomerCsv writes, as a workbook: the import reads the same rows.
void writeCustomerWorkbook(const QString& path, qint64 customers)
{
    XlsxWriter writer(path, QStringLiteral("客户"), {7, 8, 9});
    if (!writer.open())
        fail(writer.error());
    writer.writeRow(gridHeader().mid(1));
    CustomerGenerator generator;
    for (qint64 i = 0; i < customers; ++i)
        writer.writeRow(shownRow(i, generator.next()).mid(1));
    if (!writer.commit())
        fail(writer.error());
}

int importList(const QString& kind, const QString& path, const QString& programFolder)
{
    Database database;
    if (!database.open(Configuration::load(programFolder), programFolder))
        fail(database.openError());
    const Stopwatch stopwatch;
    const double childrenBefore = usedProcessorMs(RUSAGE_CHILDREN);
    std::unique_ptr<ImportSource> source;
    ImportChoices choices;
    if (kind == QLatin1String("xlsx")) {
        auto sheet = std::make_unique<SpreadsheetSource>(path);
        if (!sheet->open())
            fail(sheet->error());
        source = std::move(sheet);
    } else {
        auto csv = std::make_unique<CsvSource>(path);
        if (!csv->open())
            fail(csv->error());
        choices.cleanCell = &CsvSource::unguarded;
        source = std::move(csv);
    }
    CustomerImport import(database, *source, ImportMapping::fromHeader(source->header()), choices,
                          QDate::currentDate());
    const CustomerImport::Outcome outcome = import.run([](int) { return true; });
    const double milliseconds =
        stopwatch.milliseconds() + usedProcessorMs(RUSAGE_CHILDREN) - childrenBefore;
    if (outcome.result != CustomerImport::Result::Imported)
        fail(outcome.error);
    // The reading copy's peak counts the pages it shares with this process, as it began as it.
    std::printf("%.1f %lld %lld\n", milliseconds, std::max(peakKiB(), childrenPeakKiB()),
                outcome.report.imported);
    return 0;
}

QStringList runHelper(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        fail(QStringLiteral("%1 failed").arg(arguments.join(u' ')));
    return QString::fromUtf8(process.readAllStandardOutput())
        .trimmed()
        .split(u' ', Qt::SkipEmptyParts);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

struct Figures {
    QList<double> ms;
    qint64 peak = 0;
    void add(const QStringList& line)
    {
        ms << line.value(0).toDouble();
        peak = std::max(peak, line.value(1).toLongLong());
    }
};

// The parts of a workbook as they are before compression.
QList<QByteArray> partsOf(const QString& workbook)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(workbook).constData(), ZIP_RDONLY, &code);
    if (!archive)
        fail(QStringLiteral("cannot open %1").arg(workbook));
    QList<QByteArray> parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_file_t* part = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0
                               ? zip_fopen_index(archive, zip_uint64_t(i), 0)
                               : nullptr;
        if (!part)
            fail(QStringLiteral("cannot read part %1 of %2").arg(i).arg(workbook));
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        if (zip_fread(part, bytes.data(), stat.size) != zip_int64_t(stat.size))
            fail(QStringLiteral("cannot read part %1 of %2").arg(i).arg(workbook));
        zip_fclose(part);
        parts << bytes;
    }
    zip_discard(archive);
    return parts;
}

// Processor time zlib takes to compress the parts at `level` as a ZIP archive holds them (raw
// deflate), into buffers made beforehand.
double deflateMilliseconds(const QList<QByteArray>& parts, int level)
{
    QList<QByteArray> out;
    for (const QByteArray& part : parts)
        out << QByteArray(qsizetype(compressBound(uLong(part.size()))), Qt::Uninitialized);
    const Stopwatch stopwatch;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        z_stream stream{};
        if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            fail(QStringLiteral("zlib refused level %1").arg(level));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].constData()));
        stream.avail_in = uInt(parts[i].size());
        stream.next_out = reinterpret_cast<Bytef*>(out[i].data());
        stream.avail_out = uInt(out[i].size());
        const int result = deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        if (result != Z_STREAM_END)
            fail(QStringLiteral("zlib could not compress part %1").arg(i));
    }
    return stopwatch.milliseconds();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--export"))
        return exportList(arguments.value(1), arguments.value(2).toLongLong(), arguments.value(3));
    if (arguments.value(0) == QLatin1String("--import"))
        return importList(arguments.value(1), arguments.value(2), arguments.value(3));

    int runs = 5;
    qint64 customers = 100000;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs"))
            runs = arguments.value(++i).toInt();
        else
            customers = arguments[i].toLongLong();
    }
    QTemporaryDir base;
    const QString csv = QDir(base.path()).filePath(QStringLiteral("客户.csv"));
    const QString workbook = QDir(base.path()).filePath(QStringLiteral("客户.xlsx"));
    QString error;
    if (!writeCustomerCsv(csv, customers, &error))
        fail(error);
    writeCustomerWorkbook(workbook, customers);

    Figures exportCsv, exportXlsx, importCsv, importXlsx;
    // Both imports bring in the same customers (the generated list repeats a few, which both
    // skip alike).
    QString imported;
    for (int run = 0; run < runs; ++run) {
        const QString n = QString::number(customers);
        exportCsv.add(runHelper({"--export", "csv", n, QDir(base.path()).filePath("out.csv")}));
        exportXlsx.add(runHelper({"--export", "xlsx", n, QDir(base.path()).filePath("out.xlsx")}));
        for (auto [kind, file, figures] :
             {std::tuple{"csv", csv, &importCsv}, std::tuple{"xlsx", workbook, &importXlsx}}) {
            QTemporaryDir programFolder(QDir(base.path()).filePath(QStringLiteral("db-XXXXXX")));
            const QStringList line = runHelper({"--import", kind, file, programFolder.path()});
            if (imported.isEmpty())
                imported = line.value(2);
            if (line.value(2) != imported)
                fail(QStringLiteral("the %1 import brought %2 customers, not %3")
                         .arg(kind, line.value(2), imported));
            figures->add(line);
        }
    }
    std::printf("| operation | N | CSV ms | workbook ms | workbook ÷ CSV | peak RSS MiB, CSV | "
                "peak RSS MiB, workbook |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (auto [name, csvFigures, xlsxFigures] :
         {std::tuple{"export the customer grid", &exportCsv, &exportXlsx},
          std::tuple{"import the same rows", &importCsv, &importXlsx}}) {
        const double csvMs = median(csvFigures->ms);
        const double xlsxMs = median(xlsxFigures->ms);
        std::printf("| %s | %lld | %.1f | %.1f | %.2f | %.0f | %.0f |\n", name, customers, csvMs,
                    xlsxMs, xlsxMs / csvMs, double(csvFigures->peak) / 1024,
                    double(xlsxFigures->peak) / 1024);
    }
    std::printf("\nfiles: CSV %.1f MiB, workbook %.1f MiB\n",
                double(QFileInfo(csv).size()) / (1 << 20),
                double(QFileInfo(workbook).size()) / (1 << 20));

    const QList<QByteArray> parts = partsOf(QDir(base.path()).filePath("out.xlsx"));
    qint64 bytes = 0;
    for (const QByteArray& part : parts)
        bytes += part.size();
    const double csvMs = median(exportCsv.ms);
    std::printf("\nzlib alone on the exported workbook's %lld parts (%.1f MiB before "
                "compression), median of %d:\n",
                qint64(parts.size()), double(bytes) / (1 << 20), runs);
    for (const int level : {Z_DEFAULT_COMPRESSION, 1}) {
        QList<double> ms;
        for (int run = 0; run < runs; ++run)
            ms << deflateMilliseconds(parts, level);
        std::printf("  level %s: %.1f ms, %.2f times the CSV export\n",
                    level == Z_DEFAULT_COMPRESSION ? "6 (the default, libxlsxwriter's)" : "1",
                    median(ms), median(ms) / csvMs);
    }
    return 0;
}
