// Reading CSV files people bring from spreadsheets and other programs: the encoding and the
// delimiter found from the file, rows with the line they start on, files too big to hold, and
// the broken files a user must be told about in words they can act on.
#include "FileBytes.h"
#include "common/TextCodec.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CsvWriter.h"
#include "db/transfer/ImportLimits.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The mark goes in front because these files are meant to be recognised by it. The encoded result
// is dereferenced unchecked, so the text has to be one the encoding can hold.
QByteArray utf16(const QString& text, TextEncoding encoding)
{
    return TextCodec::byteOrderMark(encoding) + *TextCodec::encode(text, encoding);
}

// Rows read before a fault are kept beside the error, so a test can check both how far reading
// came and why it stopped.
struct ReadAll {
    QList<SourceRow> rows;
    QString error;
};

// next() gives nothing both at the end of the file and at a fault. Only error(), asked after the
// loop, tells the two apart: it is empty when the file was read to its end.
ReadAll readAll(CsvSource& source)
{
    ReadAll result;
    while (std::optional<SourceRow> row = source.next())
        result.rows << *row;
    result.error = source.error();
    return result;
}

} // namespace

// Lets TextEncoding travel through the QVariant-based test data columns. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(TextEncoding)

class TestCsvSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Replacing the folder removes the previous one with its files, so each data row starts with
    // an empty directory.
    void init() { m_folder.emplace(); }

    void encodingAndDelimiterAreFound_data();
    void encodingAndDelimiterAreFound();
    void userChoiceReadsTheFileAgain();
    void rowsKeepTheLineTheyStartOn();
    void badFilesAreRefusedInWords_data();
    void badFilesAreRefusedInWords();
    void errorsFarIntoAFileNameTheirLine_data();
    void errorsFarIntoAFileNameTheirLine();
    void rowsBeyondTheLimitsAreRefusedWhereTheyAre_data();
    void rowsBeyondTheLimitsAreRefusedWhereTheyAre();
    void largeFileAndHugeCellReadInChunks_data();
    void largeFileAndHugeCellReadInChunks();
    void exportedTextsComeBackUnchanged_data();
    void exportedTextsComeBackUnchanged();
    void guardIsTakenOffOnlyWhereItWasPut_data();
    void guardIsTakenOffOnlyWhereItWasPut();
    void quoteInsideAnUnquotedCellIsText_data();
    void quoteInsideAnUnquotedCellIsText();

private:
    // A test that needs two files at once has to pass a second name, since both would otherwise
    // share one path.
    QString file(const QByteArray& bytes, const QString& name = QStringLiteral("客户.csv"))
    {
        const QString path = m_folder->filePath(name);
        writeFileBytes(path, bytes);
        return path;
    }

    std::optional<QTemporaryDir> m_folder;
};

// Each row gives the raw bytes and what the source must find in them by itself: encoding,
// delimiter, header and first row. Pure ASCII counts as UTF-8, and GBK bytes are reported as
// Gb18030, the larger set that contains GBK.
void TestCsvSource::encodingAndDelimiterAreFound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("firstRow");

    const QStringList header{"编号", "主机名", "备注"};
    const QStringList row{"1", "例子.cn", "老客户"};
    const QString commas = "编号,主机名,备注\r\n1,例子.cn,老客户\r\n";
    QTest::newRow("UTF-8 with BOM, commas")
        << "\xEF\xBB\xBF" + commas.toUtf8() << TextEncoding::Utf8 << "," << header << row;
    QTest::newRow("UTF-8 without BOM, semicolons")
        << QString("编号;主机名;备注\n1;例子.cn;老客户\n").toUtf8() << TextEncoding::Utf8 << ";"
        << header << row;
    // The last cell is a single space and has to stay one: cells are not trimmed.
    QTest::newRow("plain ASCII, tabs")
        << QByteArray("id\thost\tnote\n1\ta.cn\t \n") << TextEncoding::Utf8 << "\t"
        << QStringList{"id", "host", "note"} << QStringList{"1", "a.cn", " "};
    // As Excel saves "CSV (逗号分隔)" on a Chinese Windows: the code page, no mark.
    QTest::newRow("GBK from Excel")
        << QByteArray("\xB1\xE0\xBA\xC5,\xD6\xF7\xBB\xFA\xC3\xFB,\xB1\xB8\xD7\xA2\r\n"
                      "1,\xC0\xFD\xD7\xD3.cn,\xC0\xCF\xBF\xCD\xBB\xA7\r\n")
        << TextEncoding::Gb18030 << "," << header << row;
    QTest::newRow("UTF-16 little-endian with BOM, tabs")
        << utf16("编号\t主机名\t备注\r\n1\t例子.cn\t老客户\r\n", TextEncoding::Utf16Le)
        << TextEncoding::Utf16Le << "\t" << header << row;
    QTest::newRow("UTF-16 big-endian with BOM, commas")
        << utf16(commas, TextEncoding::Utf16Be) << TextEncoding::Utf16Be << "," << header << row;
    // Commas inside quotes split nothing: the semicolons are what splits every line alike.
    QTest::newRow("commas inside quoted cells")
        << QString("编号;主机名;备注\n1;例子.cn;\"老客户, 续费\"\n2;b.cn;\"x,y,z\"\n").toUtf8()
        << TextEncoding::Utf8 << ";" << header << QStringList{"1", "例子.cn", "老客户, 续费"};
    // No candidate delimiter occurs in this file, so nothing can be judged from it and the comma
    // is the default.
    QTest::newRow("a single column falls back to commas")
        << QByteArray("host\na.cn\n") << TextEncoding::Utf8 << "," << QStringList{"host"}
        << QStringList{"a.cn"};
}

void TestCsvSource::encodingAndDelimiterAreFound()
{
    QFETCH(QByteArray, bytes);
    CsvSource source(file(bytes));
    QVERIFY2(source.open(), qPrintable(source.error()));
    QTEST(source.encoding(), "encoding");
    QTEST(QString(source.delimiter()), "delimiter");
    QTEST(source.header(), "header");
    const std::optional<SourceRow> first = source.next();
    QVERIFY(first);
    QTEST(first->cells, "firstRow");
    QCOMPARE(first->position, 2);
}

// Covers both ways a user overrules the detection: a delimiter changed after a successful opening,
// and an encoding set before opening. In both cases rewind() is what makes a new setting take
// effect, header included.
void TestCsvSource::userChoiceReadsTheFileAgain()
{
    // Commas split every line alike, so they are taken; the user knows the semicolons are meant.
    const QString path = file("a;b,c\n1;2,3\n");
    CsvSource source(path);
    QVERIFY(source.open());
    // Each line holds exactly one semicolon and one comma, so both would split the file evenly.
    // The comma has to win this tie.
    QCOMPARE(source.delimiter(), QChar(u','));
    QCOMPARE(source.header(), (QStringList{"a;b", "c"}));

    source.setDelimiter(u';');
    QVERIFY(source.rewind());
    QCOMPARE(source.header(), (QStringList{"a", "b,c"}));
    QCOMPARE(source.next()->cells, (QStringList{"1", "2,3"}));

    // A GBK file read as UTF-8 does not decode; chosen before opening, GBK is what is read.
    const QByteArray gbk = "\xB1\xE0\xBA\xC5\r\n1\r\n";
    // The first source still works on its own file, hence the second name here.
    CsvSource wrong(file(gbk, "gbk.csv"));
    wrong.setEncoding(TextEncoding::Utf8);
    QVERIFY(!wrong.open());
    QVERIFY2(wrong.error().contains("第 1 行有按 UTF-8 无法识别的字符"), qPrintable(wrong.error()));
    wrong.setEncoding(TextEncoding::Gb18030);
    // A source whose opening failed is still usable: after a better encoding is set, rewind()
    // reads from the start and clears the old error, so no new object is needed.
    QVERIFY2(wrong.rewind(), qPrintable(wrong.error()));
    QCOMPARE(wrong.error(), QString());
    QCOMPARE(wrong.header(), QStringList{"编号"});
}

void TestCsvSource::rowsKeepTheLineTheyStartOn()
{
    // A quoted line break, a blank line, a lone CR ending a line, ragged rows and a last line
    // without a break.
    CsvSource source(file("h1,h2\r\n"
                          "1,\"two\r\nlines\"\r\n"
                          "\r\n"
                          "3,x\r"
                          "4\n"
                          "5,a,extra\n"
                          "6,\"\"\"quoted\"\"\""));
    QVERIFY2(source.open(), qPrintable(source.error()));
    const ReadAll read = readAll(source);
    QCOMPARE(read.error, QString());
    QList<std::pair<qint64, QStringList>> got;
    for (const SourceRow& row : read.rows)
        got.append({row.position, row.cells});
    const QList<std::pair<qint64, QStringList>> expected{
        {2, {"1", "two\r\nlines"}}, {5, {"3", "x"}},          {6, {"4"}},
        {7, {"5", "a", "extra"}},   {8, {"6", "\"quoted\""}},
    };
    QCOMPARE(got, expected);
    QCOMPARE(source.progressPermille(), 1000);

    // Reading again gives the same rows.
    QVERIFY(source.rewind());
    // The source stands at the end of the file here, so this also shows that rewind() works after
    // everything was read.
    QCOMPARE(readAll(source).rows.size(), 5);
}

void TestCsvSource::badFilesAreRefusedInWords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("no bytes at all") << QByteArray() << "是空的";
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << "是空的";
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\n") << "是空的";
    QTest::newRow("only a header") << QByteArray("编号,主机名\r\n") << "只有标题行";
    // The length is given because the bytes contain NULs: without it QByteArray would stop at the
    // first one and keep 8 bytes instead of 20.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)
                               << "不是文本文件";
    QTest::newRow("quote never closed")
        << QByteArray("a,b\n1,2\n3,\"open\n4,5\n") << "第 3 行开始的引号直到文件末尾都没有结束";
    QTest::newRow("text after a closing quote")
        << QByteArray("a,b\n\"x\"y,2\n") << "第 2 行的引号用法不对";
    QTest::newRow("quote never closed after quotes inside cells")
        << QByteArray("a,b\n1,37.8\"N\n2,\"open\n3,4\n")
        << "第 3 行开始的引号直到文件末尾都没有结束";
    // The mark settles the encoding, so bytes that do not fit are an error and no reason to try
    // GBK. The literal is split after the mark because the "a" that follows would otherwise be
    // read as another hex digit of the escape.
    QTest::newRow("bytes that are no UTF-8 after a UTF-8 mark")
        << QByteArray("\xEF\xBB\xBF"
                      "a,b\n1,\xB1\xE0\n")
        << "第 2 行有按 UTF-8 无法识别的字符";
    // One extra byte makes the length odd, which leaves half a UTF-16 unit at the end.
    QTest::newRow("UTF-16 cut inside a character")
        << utf16("a,b\r\n1,2", TextEncoding::Utf16Le) + QByteArray(1, '\0') << "末尾少了半个字符";
}

void TestCsvSource::badFilesAreRefusedInWords()
{
    QFETCH(QByteArray, bytes);
    const QString path = file(bytes);
    CsvSource source(path);
    QVERIFY(!source.open());
    QFETCH(QString, message);
    QVERIFY2(source.error().contains(message), qPrintable(source.error()));
    QVERIFY2(source.error().contains(QDir::toNativeSeparators(path)), qPrintable(source.error()));
    // Calling next() after a failed opening has to give nothing and must leave the error in place,
    // so a caller that asks later still gets the reason.
    QVERIFY(!source.next());
    QCOMPARE(source.error().isEmpty(), false);
}

void TestCsvSource::errorsFarIntoAFileNameTheirLine_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("message");
    QTest::newRow("quote never closed") << QByteArray("1,\"open\n2,3\n") << "第 20002 行开始的引号";
    QTest::newRow("undecodable byte") << QByteArray("1,\xFF\n") << "第 20002 行有按 UTF-8";
    QTest::newRow("NUL byte") << QByteArray("1,\0\n", 4) << "第 20002 行有不属于文本的数据";
}

// The sound part is about 398 KB, so open() succeeds and the fault only shows while rows are read.
// Line counting therefore has to carry on correctly from chunk to chunk.
void TestCsvSource::errorsFarIntoAFileNameTheirLine()
{
    // Far beyond the head the encoding is judged from and the first chunk read.
    QByteArray bytes = "编号,主机名\n";
    for (int i = 0; i < 20000; ++i)
        bytes += QString("%1,主机%1.cn\n").arg(i).toUtf8();
    QFETCH(QByteArray, tail);
    CsvSource source(file(bytes + tail));
    QVERIFY2(source.open(), qPrintable(source.error()));
    const ReadAll read = readAll(source);
    QFETCH(QString, message);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    // The broken row must not be handed out. Fewer than 20,000 rows are accepted as well, since a
    // fault may be found in a chunk before all the rows ahead of it were returned.
    QVERIFY(read.rows.size() <= 20000);
}

// Limits are 256 columns and ImportLimits::longestCell characters, 32767 in the messages. Cases
// just one character over pin the exact edge, and the column's title is added to the message once
// the header is known.
void TestCsvSource::rowsBeyondTheLimitsAreRefusedWhereTheyAre_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens"); // the fault lies beyond the rows read on opening
    QTest::addColumn<QString>("message");

    const QByteArray header = "编号,主机名\n";
    const qsizetype longest = ImportLimits::longestCell;
    QByteArray columns = "a";
    for (int i = 1; i < 32000; ++i)
        columns += ",a";
    // Far more columns than allowed, to show that the header obeys the same limit as the rows.
    QTest::newRow("a header of 32,000 columns") << columns + "\n1\n"
                                                << false << "第 1 行超过 256 列";
    QTest::newRow("a cell one character too long")
        << header + "1,2\n2," + QByteArray(longest + 1, 'x') + "\n"
        << false << "第 3 行第 2 列（“主机名”）的内容超过 32767 个字符";
    // The limit counts characters and not bytes. These 32,768 characters take 98,304 bytes in
    // UTF-8, yet the message has to speak of 32767 characters.
    QTest::newRow("a cell of Chinese one character too long")
        << header + "1," + QString(longest + 1, u'续').toUtf8() + "\n"
        << false << "第 2 行第 2 列（“主机名”）的内容超过 32767 个字符";
    // The message gives only the column's number here, because the title that would name the
    // column is the very cell that is too long.
    QTest::newRow("a header cell too long") << QByteArray(longest + 1, 'x') + ",b\n1,2\n"
                                            << false << "第 1 行第 1 列的内容超过";
    // Replacing one x by a line feed keeps the length, so the x added after it makes the cell one
    // too long. The break inside the quotes counts as a character, and the line reported is the
    // one where the row starts.
    QTest::newRow("a quoted cell over many lines")
        << header + "1,\"" + QByteArray(longest, 'x').replace(500, 1, "\n") + "x\"\n"
        << false << "第 2 行第 2 列（“主机名”）的内容超过";
    // 20 MB without a line break or a delimiter: refused long before the file's end.
    QTest::newRow("a cell of 20 MB") << header + "1," + QByteArray(20 << 20, 'x') + "\n"
                                     << false << "第 2 行第 2 列（“主机名”）的内容超过";
    QByteArray far = header;
    for (int i = 0; i < 20000; ++i)
        far += QByteArray::number(i) + ",主机.cn\n";
    QTest::newRow("a row of 300 cells far on") << far + QByteArray(299, ',') + "\n"
                                               << true << "第 20002 行超过 256 列";
    QTest::newRow("a long cell far on") << far + "1," + QByteArray(longest + 1, 'x') + "\n"
                                        << true << "第 20002 行第 2 列（“主机名”）的内容超过";
}

// The last check applies only to files above 10 MB, which here is the 20 MB cell. Progress is in
// thousandths, so below 10 means that less than about 210 KB of it was consumed before the source
// gave up.
void TestCsvSource::rowsBeyondTheLimitsAreRefusedWhereTheyAre()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    CsvSource source(file(bytes));
    QCOMPARE(source.open(), opens);
    // A fault near the start is reported by open() itself, one further on only by reading, so the
    // error is taken after whichever step has to fail.
    const QString error = opens ? readAll(source).error : source.error();
    QVERIFY2(error.contains(message), qPrintable(error));
    // Reading stopped at the fault: a file is never read whole to find out.
    if (bytes.size() > 10 << 20)
        QVERIFY2(source.progressPermille() < 10,
                 qPrintable(QString::number(source.progressPermille())));
}

void TestCsvSource::largeFileAndHugeCellReadInChunks_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("UTF-8") << TextEncoding::Utf8;
    QTest::newRow("GBK") << TextEncoding::Gb18030;
    QTest::newRow("UTF-16") << TextEncoding::Utf16Le;
}

// Each row carries its own number, so a row lost, doubled or damaged at a chunk's border is
// noticed at that very row, and not just in the final count.
void TestCsvSource::largeFileAndHugeCellReadInChunks()
{
    QFETCH(TextEncoding, encoding);
    // Many chunks of two- to four-byte characters, so that some are cut at a chunk's end, and one
    // cell as long as a cell may be, over several chunks, with quotes and line breaks in it.
    QString huge;
    // Every thousandth step adds a quote and a line break instead of a character, so the cell
    // needs both quoting and doubled quotes. For a limit of 32,767 this gives 32 line breaks.
    for (int i = 0; huge.size() < ImportLimits::longestCell; ++i)
        huge += i % 1000 == 999 ? QStringLiteral("\"\r\n") : QStringLiteral("续");
    huge.truncate(ImportLimits::longestCell);
    const int rows = 40000;
    QString text = "编号,名称\r\n";
    // The huge cell sits in row 20,000, in the middle, so that ordinary rows before and after it
    // show whether reading recovers. Only this cell goes through CsvWriter::field(), which puts it
    // in quotes.
    for (int i = 1; i <= rows; ++i)
        text += QString("%1,%2\r\n")
                    .arg(i)
                    .arg(i == rows / 2 ? CsvWriter::field(huge) : QString("客户甲乙丙%1").arg(i));
    // Only the mark is asked for under Gbk; the text itself is encoded as Gb18030, which is also
    // the encoding the source has to report.
    const QByteArray bytes =
        TextCodec::byteOrderMark(encoding == TextEncoding::Gb18030 ? TextEncoding::Gbk : encoding)
        + *TextCodec::encode(text, encoding);
    // Guards the test's own premise: if the text were ever shortened, the file might fit into few
    // chunks and the checks below would prove little.
    QVERIFY(bytes.size() > 10 * 64 * 1024);

    CsvSource source(file(bytes));
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.encoding(), encoding);
    int count = 0;
    int lastProgress = 0;
    qint64 line = 2;
    while (std::optional<SourceRow> row = source.next()) {
        ++count;
        QCOMPARE(row->position, line);
        if (count == rows / 2) {
            QCOMPARE(row->cells.value(1).size(), huge.size());
            QVERIFY(row->cells.value(1) == huge);
            line += huge.count(u'\n');
        } else if (row->cells
                   != QStringList({QString::number(count), QString("客户甲乙丙%1").arg(count)})) {
            QFAIL(qPrintable(QString("row %1: %2").arg(count).arg(row->cells.join('|'))));
        }
        ++line;
        // Progress may stand still between rows but must not fall, and it has to reach 1000 once
        // the last row is read.
        QVERIFY(source.progressPermille() >= lastProgress);
        lastProgress = source.progressPermille();
    }
    QCOMPARE(source.error(), QString());
    QCOMPARE(count, rows);
    QCOMPARE(source.progressPermille(), 1000);
}

void TestCsvSource::exportedTextsComeBackUnchanged_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("UTF-8") << TextEncoding::Utf8;
    QTest::newRow("GBK") << TextEncoding::Gb18030;
}

// Writes with CsvWriter and reads with CsvSource, so the two have to agree on quoting, line
// breaks, encoding and the apostrophe that guards formula-like texts.
void TestCsvSource::exportedTextsComeBackUnchanged()
{
    QFETCH(TextEncoding, encoding);
    // Some texts look guarded already. "'=already guarded" can only survive if the writer puts a
    // second apostrophe before it, because unguarded() takes one away. A number such as "-12.5"
    // has to be written without a guard, since an apostrophe before a number is left alone.
    const QList<QStringList> rows{
        {"编号", "主机名", "备注"},
        {"1", "a,b", "say \"hi\""},
        {"2", "one\r\ntwo", "cr\ronly"},
        {"3", "=1+2", "+86 138"},
        {"4", "-x", "@cmd"},
        {"5", "-12.5", "'=already guarded"},
        {"6", "😀 emoji", "שלום עולם"},
        {"7", "100%", "a_b"},
        {"8", "", "\ttabbed"},
        {"9", "  padded  ", "'"},
        {"10", "＝1+1", " =1+1"},
        {"11", "\u3000=1+1", "\nline feed first"},
        {"12", QStringLiteral("\uFEFF marked first"), QStringLiteral("\uFEFF")},
        {"13", "' =1", "＠x"},
    };
    const QString path = m_folder->filePath("out.csv");
    CsvWriter writer(path, encoding);
    QVERIFY(writer.open());
    for (const QStringList& row : rows)
        writer.writeRow(row);
    // The file is read only after commit() has succeeded, as the writer has to finish it first.
    QVERIFY(writer.commit());

    CsvSource source(path);
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.encoding(), encoding);
    QCOMPARE(source.header(), rows.first());
    const ReadAll read = readAll(source);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.rows.size(), rows.size() - 1);
    for (int i = 0; i < read.rows.size(); ++i) {
        // The source returns cells as they stand in the file, guard included. Taking it off is a
        // separate step for the caller, cell by cell.
        QStringList cells;
        for (const QString& cell : read.rows[i].cells)
            cells << CsvSource::unguarded(cell);
        QCOMPARE(cells, rows[i + 1]);
    }
}

// An apostrophe is a guard only if the text behind it is one the writer would have guarded: a
// formula sign, even after a space or in full width, or a leading line feed. Plain numbers and
// words do not qualify, so their apostrophe belongs to the user.
void TestCsvSource::guardIsTakenOffOnlyWhereItWasPut_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("unguarded");
    QTest::newRow("guarded formula") << "'=SUM(A1)"
                                     << "=SUM(A1)";
    // The plus sign alone would also start a number, but "+86 138" is not one, so the apostrophe
    // is a guard; compare "'-12" below.
    QTest::newRow("guarded phone") << "'+86 138"
                                   << "+86 138";
    QTest::newRow("apostrophe before a number is the user's") << "'-12"
                                                              << "'-12";
    QTest::newRow("apostrophe before a word is the user's") << "'tis"
                                                            << "'tis";
    // Just one apostrophe comes off for each call. The one left was part of the text before it was
    // exported.
    QTest::newRow("twice guarded") << "''=1"
                                   << "'=1";
    QTest::newRow("lone apostrophe") << "'"
                                     << "'";
    QTest::newRow("guarded formula after a space") << "' =1"
                                                   << " =1";
    QTest::newRow("guarded full-width sign") << "'＝1"
                                             << "＝1";
    QTest::newRow("guarded line feed") << "'\nx"
                                       << "\nx";
    QTest::newRow("apostrophe before a spaced number is the user's") << "' -12"
                                                                     << "' -12";
}

void TestCsvSource::guardIsTakenOffOnlyWhereItWasPut()
{
    QFETCH(QString, cell);
    QTEST(CsvSource::unguarded(cell), "unguarded");
}

// A quote has its special meaning only as the first character of a cell; anywhere later it is
// plain text. The first list in rows is the header, the others are the rows below it.
void TestCsvSource::quoteInsideAnUnquotedCellIsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("rows");
    const QStringList header{"编号", "坐标", "备注"};
    QTest::newRow("in the middle of a row")
        << QByteArray("编号,坐标,备注\r\n1,37°36'37.8\"N,机房\r\n2,b,c\r\n")
        << QList<QStringList>{header, {"1", "37°36'37.8\"N", "机房"}, {"2", "b", "c"}};
    // The cell with the quote is followed directly by the line break, which still has to end the
    // row and not become part of the cell.
    QTest::newRow("as the last cell")
        << QByteArray("编号,备注,坐标\n1,机房,37°36'37.8\"N\n2,b,55°45'N\n")
        << QList<QStringList>{
               {"编号", "备注", "坐标"}, {"1", "机房", "37°36'37.8\"N"}, {"2", "b", "55°45'N"}};
    // Without a final line break the file ends inside this cell. That must not be mistaken for a
    // quote left open.
    QTest::newRow("as the last cell of the file")
        << QByteArray("编号,坐标\n1,37°36'37.8\"N")
        << QList<QStringList>{{"编号", "坐标"}, {"1", "37°36'37.8\"N"}};
    // Doubled quotes shrink to one only inside a quoted cell. The middle cell starts with 12, so
    // all its quotes stay, while the last cell starts with a quote and becomes a,"b".
    QTest::newRow("several, and beside quoted cells")
        << QByteArray("编号,坐标,备注\n\"1\",12\"x\"\"34\",\"a,\"\"b\"\"\"\n")
        << QList<QStringList>{header, {"1", "12\"x\"\"34\"", "a,\"b\""}};
    QTest::newRow("in the header")
        << QByteArray("编号,尺寸\"\n1,2\n") << QList<QStringList>{{"编号", "尺寸\""}, {"1", "2"}};
}

// The delimiter is checked too, because a stray quote taken for an opening one would hide the
// commas after it from the detection.
void TestCsvSource::quoteInsideAnUnquotedCellIsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, rows);
    CsvSource source(file(bytes));
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.delimiter(), QChar(u','));
    QCOMPARE(source.header(), rows.first());
    const ReadAll read = readAll(source);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.rows.size(), rows.size() - 1);
    // rows[0] is the header, which the source keeps apart from the rows, hence the shift by one.
    for (int i = 0; i < read.rows.size(); ++i)
        QCOMPARE(read.rows[i].cells, rows[i + 1]);
}

QTEST_MAIN(TestCsvSource)
#include "tst_csvsource.moc"
