/*
 * The tests write hostile or oversized workbooks with libzip, or take files saved by spreadsheet
 * programs, and check what SpreadsheetSource makes of them: the rows it reads or the message it
 * refuses with. Generated feeds libzip a part's bytes while the archive is written, plainSheet()
 * and sharedStrings() fill such parts, and writeWorkbook() packs them with fixed XML into an
 * .xlsx. A source is configured, opened and then read row by row until next() gives nothing. The
 * test of expanding archives depends on running first, because it measures the peak memory of the
 * process, and that figure never falls again.
 */
#include "db/transfer/ImportLimits.h"
#include "db/transfer/IsolatedReading.h"
#include "db/transfer/SpreadsheetSource.h"
#include "db/transfer/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <zip.h>

namespace {

// SPREADSHEET_FIXTURES has to be defined by the build as a string literal, since it is joined to
// the "/" at compile time.
QString fixture(const QString& name) { return QStringLiteral(SPREADSHEET_FIXTURES "/") + name; }

// Reads from wherever the source stands to its end, so a second call needs rewind() or open() in
// between. Positions are appended to the caller's list, which is not cleared first.
QList<QStringList> allRows(SpreadsheetSource& source, QList<qint64>* positions = nullptr)
{
    QList<QStringList> rows;
    while (std::optional<SourceRow> row = source.next()) {
        rows.append(row->cells);
        if (positions)
            positions->append(row->position);
    }
    return rows;
}

// A part of a workbook given by a function that makes its bytes as they are read, so that a
// part of gigabytes costs no memory to make.
struct Generated {
    // The part is head, then repeated taken repeats times, then tail. Only these three pieces are
    // held in memory, whatever size() comes to.
    QByteArray head;
    QByteArray repeated;
    QByteArray tail;
    qint64 repeats = 0;
    // where reading is
    qint64 at = 0;

    // The products are 64-bit, so a part of several gigabytes is counted without overflow.
    qint64 size() const { return head.size() + repeated.size() * repeats + tail.size(); }

    // Fills out with up to length bytes, going on from at, and returns how many it wrote; 0 means
    // the end. Each turn of the loop copies from one piece and stops at that piece's end, so a
    // single call may cross from head into the repeats and on into tail.
    zip_int64_t read(char* out, zip_uint64_t length)
    {
        zip_uint64_t done = 0;
        while (done < length && at < size()) {
            const QByteArray* piece = nullptr;
            qint64 offset = 0;
            // With no repeats the body is 0 bytes long and the middle branch is never taken, which
            // also keeps the modulo below from dividing by an empty piece's size.
            const qint64 body = repeated.size() * repeats;
            if (at < head.size()) {
                piece = &head;
                offset = at;
            } else if (at < head.size() + body) {
                piece = &repeated;
                // With a head of 10 bytes and a piece of 4 repeated 3 times, at 17 gives (17 - 10)
                // % 4 = 3: one byte is left of the second copy. At 18 the offset is 0 again, and
                // from 22 on the bytes come from tail.
                offset = (at - head.size()) % repeated.size();
            } else {
                piece = &tail;
                offset = at - head.size() - body;
            }
            const qint64 take = qMin<qint64>(piece->size() - offset, qint64(length - done));
            memcpy(out + done, piece->constData() + offset, size_t(take));
            done += zip_uint64_t(take);
            at += take;
        }
        return zip_int64_t(done);
    }

    // The function libzip calls for every step of using a source made by zip_source_function().
    // The self pointer is the Generated handed over there, so that object must stay where it is
    // until the archive is closed or discarded.
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
    {
        auto* part = static_cast<Generated*>(self);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Each opening starts from the first byte, so the same part can be read through more
            // than once.
            part->at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return part->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            // Only the size is filled in, and the valid flag says so. It is known without
            // producing any of the bytes.
            stat->size = zip_uint64_t(part->size());
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            // Nothing to release: the Generated belongs to writeWorkbook(), not to libzip.
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1, as the function takes a variable number of arguments. Seeking
            // is not among the commands, so libzip reads the part from front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    }
};

// These constants outlive every archive, which matters because writeWorkbook() hands libzip
// pointers into them instead of copies. The part names given here must be the ones it adds the
// parts under.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>)";
const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
// The r:id of the sheet is looked up in kWorkbookRels, so rId1 has to stay the same in both.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="客户" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
// Leaves worksheet and sheetData open for the rows that follow; kSheetTail closes both.
const QByteArray kSheetHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kSheetTail = "</sheetData></worksheet>";

// An .xlsx of one sheet made of these parts; the sheet's rows and the shared strings as given.
bool writeWorkbook(const QString& path, Generated sheet, Generated strings)
{
    // The generated parts are taken by value and live until this function returns. That is long
    // enough, since libzip reads them inside zip_close() and not when they are added.
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const auto addBytes = [archive](const char* name, const QByteArray& bytes) {
        // The last argument, 0, tells libzip not to free the bytes: they stay with the QByteArray.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        return source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0;
    };
    const auto addGenerated = [archive](const char* name, Generated& part) {
        zip_source_t* source = zip_source_function(archive, &Generated::callback, &part);
        return source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0;
    };
    // Stops at the first part that cannot be added.
    const bool added = addBytes("[Content_Types].xml", kContentTypes)
                       && addBytes("_rels/.rels", kRootRels)
                       && addBytes("xl/workbook.xml", kWorkbook)
                       && addBytes("xl/_rels/workbook.xml.rels", kWorkbookRels)
                       && addGenerated("xl/worksheets/sheet1.xml", sheet)
                       && addGenerated("xl/sharedStrings.xml", strings);
    if (!added) {
        // Gives up the archive without writing anything to the disk.
        zip_discard(archive);
        return false;
    }
    // The parts are read, compressed and written here, so a failure in any of them shows only in
    // this result.
    return zip_close(archive) == 0;
}

// A sheet with nothing repeated: the rows go into head and the middle is empty. A test that wants
// a huge sheet sets repeated and repeats afterwards.
Generated plainSheet(const QByteArray& rows) { return {kSheetHead + rows, {}, kSheetTail, 0}; }

// The table of texts that cells of type s point into by number, counted from 0 in the order of the
// items. Repeated items follow the given ones, so they do not shift the numbers of those.
Generated sharedStrings(const QByteArray& items, const QByteArray& repeated = {},
                        qint64 repeats = 0)
{
    return {
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            + items,
        repeated, "</sst>", repeats};
}

// Linux gives ru_maxrss in KiB. It is the highest resident size so far and never goes down, so a
// test can see only growth beyond every earlier peak. RUSAGE_SELF leaves child processes out.
qint64 peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// QtTest runs the slots in the order they are declared here and calls the one ending in _data
// before its test to fill the rows. Moving a test to the top would change what the memory
// measurement sees.
class TestSpreadsheetSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First, while the process has held little: its peak memory is what the test looks at.
    void expandingArchiveIsRefusedBeforeItIsRead_data();
    void expandingArchiveIsRefusedBeforeItIsRead();
    void spreadsheetProgramsFilesRead_data();
    void spreadsheetProgramsFilesRead();
    void otherSheetAndHeaderRowMayBeChosen_data();
    void otherSheetAndHeaderRowMayBeChosen();
    void numbersComeAsTheirDigits_data();
    void numbersComeAsTheirDigits();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void readerOfItsOwnHandsBackTheSheetWhole();

private:
    // Shared by the tests that write files and removed with the object. The file names therefore
    // have to differ between tests or be safe to overwrite.
    QTemporaryDir m_folder;
};

void TestSpreadsheetSource::spreadsheetProgramsFilesRead_data()
{
    QTest::addColumn<QString>("file");
    // The saved results of formulas, as far as the libraries read them: liborcus reads only
    // the numbers of an .ods file's formulas, FreeXL none of an .xls file's.
    QTest::addColumn<QString>("numberResult");
    // Like numberResult, this is the expected text of a cell in the last column, and an empty
    // string means the library gives no result for that formula.
    QTest::addColumn<QString>("textResult");
    for (const char* stem : {"customers", "customers-1904"}) {
        const QString system = QString(stem).endsWith("1904") ? "1904" : "1900";
        QTest::addRow("xlsx, %s date system", qPrintable(system)) << QString(stem) + ".xlsx"
                                                                  << "40.5"
                                                                  << "待定";
        QTest::addRow("ods, %s date system", qPrintable(system)) << QString(stem) + ".ods"
                                                                 << "40.5"
                                                                 << "";
        QTest::addRow("xls, %s date system", qPrintable(system)) << QString(stem) + ".xls"
                                                                 << ""
                                                                 << "";
    }
}

// The list of customers.fods, saved by LibreOffice: the title merged above the header is passed
// over, numbers typed into the phone and QQ columns come as their digits, date cells as days,
// a formula as its result, and the empty row is left out.
void TestSpreadsheetSource::spreadsheetProgramsFilesRead()
{
    QFETCH(QString, file);
    SpreadsheetSource source(fixture(file));
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.sheetNames(), (QStringList{"客户", "备用"}));
    // Row numbers count from 1. The title stands in row 1, so the header found is row 2.
    QCOMPARE(source.headerRow(), 2);
    QCOMPARE(source.header(), (QStringList{"主机名", "电话", "QQ", "域名", "空间类型", "购买时间",
                                           "到期时间", "价格", "成本", "利润"}));
    QList<qint64> positions;
    const QList<QStringList> rows = allRows(source, &positions);
    QFETCH(QString, numberResult);
    QFETCH(QString, textResult);
    QCOMPARE(rows.size(), 3);
    // These are the row numbers of the sheet itself, not a running count: row 5 is empty and is
    // left out, so 6 follows 4.
    QCOMPARE(positions, (QList<qint64>{3, 4, 6}));
    // The last cell is price less cost, 120.5 - 80 = 40.5, wherever the library hands over the
    // saved result.
    QCOMPARE(rows[0],
             (QStringList{"甲.example.cn", "13800138000", "123456789", "jia.cn", "独立主机",
                          "2025-12-18", "2026-12-18", "120.5", "80", numberResult}));
    QCOMPARE(rows[1],
             (QStringList{"乙.example.cn", "02087654321", "98765432101", "yi.cn", "虚拟主机",
                          "1999-02-28", "2027年1月5日", "面议", "0", textResult}));
    // The result here is 300 - 100 = 200, and it is missing exactly where the first row's numeric
    // result is missing.
    QCOMPARE(rows[2],
             (QStringList{"丙.example.cn", "13912345678", "", "", "独立主机", "2024-02-29",
                          "2028-02-29", "300", "100", numberResult.isEmpty() ? "" : "200"}));
    // A second reading gives the same rows.
    QVERIFY(source.rewind());
    QCOMPARE(allRows(source), rows);
}

void TestSpreadsheetSource::otherSheetAndHeaderRowMayBeChosen_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "customers.xlsx";
    QTest::newRow("ods") << "customers.ods";
    QTest::newRow("xls") << "customers.xls";
}

void TestSpreadsheetSource::otherSheetAndHeaderRowMayBeChosen()
{
    QFETCH(QString, file);
    SpreadsheetSource source(fixture(file));
    // Sheets are counted from 0, so this is the second one, while setHeaderRow() below counts from
    // 1.
    source.setSheet(1);
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.header(), (QStringList{"主机名", "域名"}));
    QCOMPARE(allRows(source), (QList<QStringList>{{"第二表.example.cn", "second.cn"}}));

    // The first sheet with its title taken as the header: the title's text fills the header
    // wherever it is merged over, the real header is the first row.
    source.setSheet(0);
    // The choice takes effect with the next open(); the same source is opened again and must drop
    // what it held of the other sheet.
    source.setHeaderRow(1);
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.headerRow(), 1);
    // Only liborcus's reading of .xlsx tells which cells are merged.
    if (file.endsWith(".xlsx"))
        QCOMPARE(source.header(), QStringList(10, "客户名单（2026年）"));
    // The header chosen is row 1, so reading starts at row 2, which holds the real header.
    QCOMPARE(source.next()->cells.value(0), QString("主机名"));
    // The title row is listed as well, and only the empty row 5 is missing.
    QCOMPARE(source.rowNumbers(), (QList<int>{1, 2, 3, 4, 6}));

    // An empty row cannot serve as the header, and open() has to fail although the same source
    // opened well a moment ago.
    source.setHeaderRow(5);
    QVERIFY(!source.open());
    QVERIFY2(source.error().contains("第 5 行是空的"), qPrintable(source.error()));
}

void TestSpreadsheetSource::numbersComeAsTheirDigits_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("phone") << 13800138000.0 << "13800138000";
    // Doubles of this size lie 16 apart, so a number typed as ...678 is held as ...680. The text
    // shows the digits held, written out without an exponent.
    QTest::newRow("eighteen digits") << 123456789012345678.0 << "123456789012345680";
    QTest::newRow("price") << 120.5 << "120.5";
    // As a double the sum is 0.30000000000000004, and the text must not show that tail.
    QTest::newRow("sum that binary cannot hold") << 0.1 + 0.2 << "0.3";
    QTest::newRow("small") << 0.000125 << "0.000125";
    QTest::newRow("negative") << -42.0 << "-42";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestSpreadsheetSource::numbersComeAsTheirDigits()
{
    QFETCH(double, number);
    // QTEST compares with the column "text" of the current row, so that column needs no QFETCH.
    QTEST(spreadsheetNumberText(number), "text");
}

void TestSpreadsheetSource::hostileFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a spreadsheet") << "text"
                                       << "不是能读取的电子表格";
    QTest::newRow("ZIP that is no workbook") << "zip"
                                             << "不是能读取的电子表格";
    QTest::newRow("broken sheet") << "broken"
                                  << "不是能读取的电子表格";
    QTest::newRow("encrypted xlsx") << "encrypted"
                                    << "设有打开密码";
    QTest::newRow("encrypted xls") << "encrypted-xls"
                                   << "设有打开密码";
    QTest::newRow("a million columns") << "columns"
                                       << "超过 256 列";
    QTest::newRow("cell too long") << "long"
                                   << "的内容超过 32767 个字";
    QTest::newRow("empty sheet") << "empty"
                                 << "是空的";
    QTest::newRow("three million of the shortest cells") << "cells"
                                                         << "超过 300 万格";
    QTest::newRow("header only") << "header"
                                 << "下面没有客户";
    QTest::newRow("a part claiming more bytes than the file has") << "damaged"
                                                                  << "已损坏";
    QTest::newRow("xls on which the library reads outside its buffers") << "outside-buffers"
                                                                        << "不是能读取的电子表格";
    QTest::newRow("ods on which the library stops on a failed assertion") << "failed-assertion"
                                                                          << "不是能读取的电子表格";
}

// Makes the file for the row's kind, then checks that open() fails with the expected message, that
// the message names the file, and that the file is left as it was.
void TestSpreadsheetSource::hostileFilesAreRefused()
{
    QFETCH(QString, kind);
    const bool xls = kind == "encrypted-xls" || kind == "outside-buffers";
    // The names of the two crash files must match the fixtures, since the copy below looks the
    // fixture up by this file name.
    const QString path = m_folder.filePath(kind == "encrypted-xls"      ? "encrypted.xls"
                                           : xls                        ? kind + ".xls"
                                           : kind == "failed-assertion" ? kind + ".ods"
                                                                        : kind + ".xlsx");
    if (kind == "text" || kind == "zip") {
        // The text is saved under a name ending in .xlsx, so the refusal has to come from the
        // content.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kind == "text"
                       ? QByteArray("主机名,域名\n甲,a.cn\n")
                       : QByteArray::fromHex("504b0506000000000000000000000000000000000000"));
    } else if (kind == "outside-buffers" || kind == "failed-assertion") {
        QVERIFY(QFile::copy(fixture(QFileInfo(path).fileName()), path));
    } else if (kind.startsWith("encrypted")) {
        // Saved with a password by LibreOffice. A workbook locked with a password is a compound
        // file whatever its name says, .xlsx or .xls: its name alone cannot tell.
        QFile::remove(path);
        // The same fixture serves for both encrypted kinds; only the name it is copied to differs.
        QVERIFY(QFile::copy(fixture("encrypted.xls"), path));
    } else {
        // Texts in the shared table, as spreadsheet programs write them: 0 is the header.
        const QByteArray header = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
        // Kinds without a branch below keep rows empty: for "empty" that is the point, for
        // "damaged" the directory is spoilt afterwards. The kind "columns" needs just two cells,
        // since XFD is column 24 * 676 + 6 * 26 + 4 = 16384, far beyond 256.
        QByteArray rows;
        QByteArray texts = "<si><t>主机名</t></si>";
        if (kind == "broken")
            rows = header + "<row";
        else if (kind == "columns")
            rows =
                header + R"(<row r="2"><c r="A2" t="s"><v>0</v></c><c r="XFD2"><v>1</v></c></row>)";
        else if (kind == "long") {
            // The cell points at text 1, the long one appended on the next line; text 0 remains
            // the header.
            rows = header + R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)";
            // One character over the limit, the smallest length that has to be refused.
            texts += "<si><t>" + QByteArray(ImportLimits::longestCell + 1, 'x') + "</t></si>";
        } else if (kind == "header")
            rows = header;
        if (kind == "cells") {
            // Rows and cells without their references, which a sheet may leave out: each
            // row follows the one before, each cell the one before it.
            Generated sheet = plainSheet(header);
            // Ten cells a row make 161 bytes of XML for each repeat.
            sheet.repeated = "<row>" + QByteArray("<c><v>1</v></c>").repeated(10) + "</row>";
            // One row more than the limit divided by ten. For three million cells that is 300001
            // rows or 3000010 cells, about 48 MB that are made only while the archive is written.
            sheet.repeats = ImportLimits::mostSpreadsheetCells / 10 + 1;
            QVERIFY(writeWorkbook(path, sheet, sharedStrings(texts)));
        } else {
            QVERIFY(writeWorkbook(path, plainSheet(rows), sharedStrings(texts)));
        }
        if (kind == "damaged") {
            // The central directory's first entry says it takes 3.4 GB of a file of a few
            // kilobytes, which a reader would set memory aside for.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const qsizetype entry = bytes.indexOf(QByteArray("PK\x01\x02", 4));
            // A local file header comes before the directory, so a real entry can never be found
            // at 0; -1 means none was found.
            QVERIFY(entry > 0);
            // In a directory entry the four bytes at offset 20 are the compressed size, lowest
            // byte first: 2c d0 00 cb reads as 3405828140. Replacing four bytes by four keeps
            // every other offset in the archive right.
            bytes.replace(entry + 20, 4, QByteArray::fromHex("2cd000cb"));
            // Reading has left the position at the end of the file, so it goes back to the start
            // before the bytes are written over the old ones.
            QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        }
    }
    // Taken once the file is complete, to be compared after the refusal.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    SpreadsheetSource source(path);
    QVERIFY(!source.open());
    QFETCH(QString, message);
    QVERIFY2(source.error().contains(message), qPrintable(source.error()));
    QVERIFY(source.error().contains(QDir::toNativeSeparators(path)));
    // After a failed open() the source gives no rows at all, not even those read before the fault
    // was met.
    QVERIFY(!source.next());
    // Read, never written.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// The reader in its own process hands back the sheet as read here: every sheet name, row
// number, cell and merge of a spreadsheet program's files. (That it dies alone is in
// hostileFilesAreRefused: the libraries crash on two of those files.)
void TestSpreadsheetSource::readerOfItsOwnHandsBackTheSheetWhole()
{
    for (const QString& name : {"customers.xlsx", "customers.xls", "customers.ods"}) {
        // Read in the test's own process, which is acceptable only because these fixtures are
        // known to load without a crash.
        const SheetContent here = readSheetHere(fixture(name), 0);
        const SheetContent there = readSheetIsolated(fixture(name), 0);
        QVERIFY2(here.error.isEmpty() && there.error.isEmpty(), qPrintable(there.error));
        // Without any rows the loop below would compare nothing and still pass.
        QVERIFY(!here.rows.empty());
        QCOMPARE(there.sheetNames, here.sheetNames);
        // The sizes are compared first because the loop indexes both lists by the same number.
        QCOMPARE(there.rows.size(), here.rows.size());
        for (size_t i = 0; i < here.rows.size(); ++i) {
            QCOMPARE(there.rows[i].position, here.rows[i].position);
            QCOMPARE(there.rows[i].cells, here.rows[i].cells);
        }
        QCOMPARE(there.merges.size(), here.merges.size());
        for (qsizetype i = 0; i < here.merges.size(); ++i)
            QCOMPARE(there.merges[i].lastColumn, here.merges[i].lastColumn);
    }
}

void TestSpreadsheetSource::expandingArchiveIsRefusedBeforeItIsRead_data()
{
    // Decides which part is blown up, and with it which of the two bounds is passed.
    QTest::addColumn<bool>("inStrings");
    QTest::newRow("sheet that expands to gigabytes") << false;
    QTest::newRow("table of texts of hundreds of megabytes") << true;
}

// A few megabytes on the disk that expand far beyond the bounds: refused from what the archive
// says of its parts, before any of it is read, so reading it costs next to no memory.
void TestSpreadsheetSource::expandingArchiveIsRefusedBeforeItIsRead()
{
    QFETCH(bool, inStrings);
    // Both data rows use the same name; writeWorkbook() truncates the file, so the second does not
    // add to the first.
    const QString path = m_folder.filePath("bomb.xlsx");
    const QByteArray header = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    // The shared strings are measured against the bound for a single part, the sheet against the
    // bound for the content as a whole.
    const qint64 bound =
        inStrings ? ImportLimits::largestSpreadsheetPart : ImportLimits::largestSpreadsheetContent;
    Generated sheet = plainSheet(header);
    Generated strings = sharedStrings("<si><t>主机名</t></si>");
    // A reference, so that the lines below change the part itself that goes into the workbook.
    Generated& large = inStrings ? strings : sheet;
    // For the sheet the filling is blanks between rows, which hold no cells, so the limit on cells
    // cannot be what refuses it.
    large.repeated = inStrings ? QByteArray("<si><t>") + QByteArray(1000, 'x') + "</t></si>"
                               : QByteArray(1024, ' ');
    // The division rounds down and the 1 carries it over the bound: with a bound of 1000 and a
    // piece of 300 bytes, 3 + 1 repeats give 1200. An exact division ends above the bound as well.
    large.repeats = bound / large.repeated.size() + 1;
    QVERIFY(writeWorkbook(path, sheet, strings));
    // The file has to be small on the disk, or a plain check of the file size could explain the
    // refusal.
    QVERIFY(QFileInfo(path).size() < 8 * 1024 * 1024);

    // Taken after the workbook is written, so that the memory used for compressing it does not
    // count against the reading.
    const qint64 peakBefore = peakMemoryKiB();
    QElapsedTimer timer;
    timer.start();
    SpreadsheetSource source(path);
    QVERIFY(!source.open());
    // The message has to be the one about the expanded size; a refusal for another reason would
    // prove nothing here.
    QVERIFY2(source.error().contains("展开后超过"), qPrintable(source.error()));
    QVERIFY(timer.elapsed() < 2000);
    // At most 32 MiB of new peak, far less than the expanded part would take.
    QVERIFY(peakMemoryKiB() - peakBefore < 32 * 1024);
}

// No window system is needed: the application object is a QCoreApplication.
QTEST_GUILESS_MAIN(TestSpreadsheetSource)
#include "tst_spreadsheetsource.moc"
