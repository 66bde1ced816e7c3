/*
 * Runs the list export against a small grid and checks the workbook from two sides: by reading the
 * XML parts inside the written file, and by opening it again with SpreadsheetSource, the reader
 * for imports. Before each test the same header and three records go into the shared grid, and two
 * new temporary folders are made, one for exported files and one standing in for the program's
 * folder with its settings. Tests of the file's content call writeXlsx directly, while the test of
 * the save dialog goes through exportList with scripted answers. The last test makes the write
 * fail and looks at what is left on disk.
 */
#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "WorkbookParts.h"
#include "db/transfer/SpreadsheetSource.h"
#include "os/IniFile.h"
#include "report/GridExport.h"
#include "widgets/GridControl.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using workbookParts::cellXml;
using workbookParts::partOf;

// Qt Test calls init() and cleanup() around each test, and around each row of a test that has a
// _data function, so no row sees the files or settings of another.
class TestXlsxExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cellsHaveTheirTypes_data();
    void cellsHaveTheirTypes();
    void sheetIsNamedHeaderBoldAndFrozenColumnsFitted();
    void exportedListReadsBackAsItWas();
    void overlongTextIsCutWhereACellEnds_data();
    void overlongTextIsCutWhereACellEnds();
    void workbookIsOfferedFirstAndTheKindPickedIsRemembered();
    void failedWriteLeavesNoHalfFile();

private:
    // Held as optionals so that init() can replace them: emplace() destroys the previous folder,
    // which removes its files, before making the next.
    std::optional<QTemporaryDir> m_folder;
    // Kept apart from m_folder because the settings file is written here, and
    // failedWriteLeavesNoHalfFile() compares the whole list of files in m_folder.
    std::optional<QTemporaryDir> m_programFolder;
    GridControl m_grid{6, 4};
    FakeDialogs m_dialogs;
};

void TestXlsxExport::init()
{
    m_folder.emplace();
    m_programFolder.emplace();
    // The grid is one object for the whole run, and tests change its texts and row count, so it is
    // emptied before it is filled. Of the five rows, one is the header, three are records and the
    // last stays blank.
    m_grid.clearCells();
    m_grid.setRowCount(5);
    const QStringList header = {"编号", "主机名", "手机", "到期时间", "价格", "备注"};
    // Each value is a case for the type checks: digits that must stay text, a formula as plain
    // text, dates inside and outside the date column, a price in words, and a text beginning with
    // U+FEFF.
    const QList<QStringList> rows = {
        {"7", "=HYPERLINK(\"http://x\")", "013800138000", "2026年12月18日", "120.5", "＋86"},
        {"12", "1234567890123456789", "02087654321", "100年1月1日", "面议", "2026年1月2日"},
        {"13", "\uFEFF标记在前", "", "", "", ""},
    };
    for (int column = 0; column < header.size(); ++column)
        m_grid.setCellText(0, column, header[column]);
    // Row 0 is the header, so the first record lands in grid row 1, which is row 2 of the sheet:
    // the grid's cell (1, 0) is A2 in the expectations.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < header.size(); ++column)
            m_grid.setCellText(row + 1, column, rows[row][column]);
    m_dialogs.clear();
}

void TestXlsxExport::cleanup()
{
    // Checked after every test, so even one that expects no dialog fails if the export's dialogs
    // do not come out as scripted.
    QVERIFY2(m_dialogs.allAnswered(), qPrintable(m_dialogs.failureReport()));
}

void TestXlsxExport::cellsHaveTheirTypes_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value"); // the text, the number, or the date's day number
    QTest::newRow("number column, whole number") << "A2"
                                                 << "number"
                                                 << "7";
    QTest::newRow("formula text stays a text") << "B2"
                                               << "text"
                                               << "=HYPERLINK(\"http://x\")";
    QTest::newRow("phone keeps its leading zero") << "C2"
                                                  << "text"
                                                  << "013800138000";
    // Days counted from 1899-12-30, shown with the date format.
    QTest::newRow("date a date cell") << "D2"
                                      << "date"
                                      << "46374";
    QTest::newRow("amount a number") << "E2"
                                     << "number"
                                     << "120.5";
    QTest::newRow("sign outside a number column stays text") << "F2"
                                                             << "text"
                                                             << "＋86";
    QTest::newRow("long digits in a text column stay text") << "B3"
                                                            << "text"
                                                            << "1234567890123456789";
    // Year 100 lies before the day the count starts from, so there is no day number to write.
    QTest::newRow("unreadable day stays the text shown") << "D3"
                                                         << "text"
                                                         << "100年1月1日";
    QTest::newRow("amount that is no number stays text") << "E3"
                                                         << "text"
                                                         << "面议";
    // 46024 fits with D2's 46374: 2 January is day 2 of 2026 and 18 December is day 352, 350 days
    // later. The column is 备注, so a date is recognised by its text and not by its column.
    QTest::newRow("date in a remark a date cell too") << "F3"
                                                      << "date"
                                                      << "46024";
}

void TestXlsxExport::cellsHaveTheirTypes()
{
    // {0, 4} names the number columns, 编号 and 价格, counted from 0. An empty string returned by
    // writeXlsx means success; otherwise it is the failure message.
    const QString path = m_folder->filePath("客户列表.xlsx");
    QCOMPARE(
        GridExport(m_grid, m_dialogs, m_programFolder->path()).writeXlsx(path, "客户列表", {0, 4}),
        QString());
    const QByteArray sheet = partOf(path, "xl/worksheets/sheet1.xml");
    QVERIFY(!sheet.contains("<f>"));
    QFETCH(QString, cell);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    const QString xml = cellXml(sheet, cell);
    // Group 2 is the style's index, group 4 the cell's type and group 5 the value. The pattern is
    // anchored at both ends, so a cell with any other attribute or element fails here instead of
    // being half read.
    const QRegularExpressionMatch parts =
        QRegularExpression(R"x(^<c r="\w+"( s="(\d+)")?( t="(\w+)")?><v>([^<]*)</v></c>$)x")
            .match(xml);
    QVERIFY2(parts.hasMatch(), qPrintable(xml));
    if (kind == "text") {
        // A text is kept once in the table of texts and named by its place there.
        QCOMPARE(parts.captured(4), QString("s"));
        QStringList texts;
        const QString table = QString::fromUtf8(partOf(path, "xl/sharedStrings.xml"));
        QRegularExpressionMatchIterator each =
            QRegularExpression("<si><t[^>]*>([^<]*)</t></si>").globalMatch(table);
        // &amp; is decoded last; decoded first, an escaped "&amp;quot;" would turn into a
        // quotation mark.
        while (each.hasNext())
            texts << each.next().captured(1).replace("&quot;", "\"").replace("&amp;", "&");
        // value() gives an empty string for a place beyond the table, so a wrong index fails the
        // comparison instead of stopping the program.
        QCOMPARE(texts.value(parts.captured(5).toInt()), value);
    } else {
        // A number or a date has no type attribute. The two differ only in style: a date must
        // carry one, for its date format, and a plain number must not.
        QCOMPARE(parts.captured(4), QString());
        QCOMPARE(parts.captured(5), value);
        QCOMPARE(!parts.captured(2).isEmpty(), kind == "date");
    }
}

void TestXlsxExport::sheetIsNamedHeaderBoldAndFrozenColumnsFitted()
{
    // A slash and square brackets are not allowed in a sheet's name. Each becomes one underscore,
    // so "/[全部]" ends up as "__全部_".
    const QString path = m_folder->filePath("x.xlsx");
    QCOMPARE(GridExport(m_grid, m_dialogs, m_programFolder->path())
                 .writeXlsx(path, "客户统计（独立主机，按空间类型）/[全部]", {0}),
             QString());
    QVERIFY2(partOf(path, "xl/workbook.xml")
                 .contains(R"(name="客户统计（独立主机，按空间类型）__全部_")"),
             partOf(path, "xl/workbook.xml").constData());
    const QByteArray sheet = partOf(path, "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.contains(
                 R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"),
             sheet.constData());
    // The header's cells in a bold format of their own.
    const QString headerStyle =
        QRegularExpression(R"x(<c r="B1" s="(\d+)")x").match(QString::fromUtf8(sheet)).captured(1);
    QVERIFY(!headerStyle.isEmpty());
    const QByteArray styles = partOf(path, "xl/styles.xml");
    QVERIFY(styles.contains("<b/>"));
    // The phone column as wide as its longest text, 013800138000, and a little more.
    const QRegularExpressionMatch width =
        QRegularExpression(R"x(<col min="3" max="3" width="([\d.]+)")x")
            .match(QString::fromUtf8(sheet));
    QVERIFY2(width.hasMatch(), sheet.constData());
    QVERIFY(width.captured(1).toDouble() >= 12 && width.captured(1).toDouble() <= 20);
}

void TestXlsxExport::exportedListReadsBackAsItWas()
{
    const QString path = m_folder->filePath("客户列表.xlsx");
    QCOMPARE(
        GridExport(m_grid, m_dialogs, m_programFolder->path()).writeXlsx(path, "客户列表", {0, 4}),
        QString());
    SpreadsheetSource source(path);
    QVERIFY2(source.open(), qPrintable(source.error()));
    QCOMPARE(source.sheetNames(), QStringList{"客户列表"});
    QCOMPARE(source.header(), m_grid.rowTexts(0));
    // Dates come back in ISO form, because the cell holds a day number and not the text the grid
    // showed.
    QCOMPARE(source.next()->cells, (QStringList{"7", "=HYPERLINK(\"http://x\")", "013800138000",
                                                "2026-12-18", "120.5", "＋86"}));
    QCOMPARE(source.next()->cells, (QStringList{"12", "1234567890123456789", "02087654321",
                                                "100年1月1日", "面议", "2026-01-02"}));
    QCOMPARE(source.next()->cells.value(1), QString("\uFEFF标记在前"));
    // The grid's blank last row must not come back as a fourth record.
    QVERIFY(!source.next());
}

void TestXlsxExport::overlongTextIsCutWhereACellEnds_data()
{
    // A cell holds 32767 characters as spreadsheets (and the program's own import) count them,
    // an emoji counting two; the cut never splits one.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("kept");
    // 32765 characters and an emoji of two make exactly 32767, so the emoji stays. In the next row
    // 32766 are taken, the emoji would need places 32767 and 32768, and it is dropped whole,
    // leaving 32766.
    QTest::newRow("emoji ends the cell") << QString(32765, u'x') + emoji;
    QTest::newRow("emoji across the end left out") << QString(32766, u'x');
}

void TestXlsxExport::overlongTextIsCutWhereACellEnds()
{
    QFETCH(QString, kept);
    // The tail always starts with an emoji, which in the second row is the one lying across the
    // limit. Row 3 is the third record, hence the two records skipped below before comparing.
    m_grid.setCellText(3, 5, kept + QStringLiteral("\U0001F600不要的尾巴"));
    const QString path = m_folder->filePath("long.xlsx");
    QCOMPARE(GridExport(m_grid, m_dialogs, m_programFolder->path()).writeXlsx(path, "list", {0}),
             QString());
    SpreadsheetSource source(path);
    QVERIFY2(source.open(), qPrintable(source.error()));
    source.next();
    source.next();
    QCOMPARE(source.next()->cells.value(5), kept);
}

void TestXlsxExport::workbookIsOfferedFirstAndTheKindPickedIsRemembered()
{
    GridExport exporting(m_grid, m_dialogs, m_programFolder->path());
    // Nothing remembered yet: the workbook, and the name given with its suffix. A name typed
    // without one is written as the kind picked.
    const QString workbook = m_folder->filePath("first");
    m_dialogs.expectSaveFile(workbook);
    QVERIFY(exporting.exportList("到期提醒-20261218", {0}));
    QVERIFY(m_dialogs.boxes()[0].choices.value(0).endsWith("/到期提醒-20261218.xlsx"));
    QVERIFY(!partOf(workbook, "xl/workbook.xml").isEmpty());

    // CSV in GBK picked: offered first from now on, also by another list's export.
    const QString csv = m_folder->filePath("second");
    // The second argument is the kind picked in the dialog; here 2 stands for CSV in GBK, as the
    // setting read below confirms.
    m_dialogs.expectSaveFile(csv, 2);
    QVERIFY(exporting.exportList("到期提醒-20261218"));
    const QString settings = m_programFolder->filePath("set.ini");
    QCOMPARE(IniFile::read(settings, "导出", "文件类型", QString()), QString("CSV GBK"));
    // Forgets the earlier dialogs, so that boxes()[0] below is the one shown by the third export.
    m_dialogs.clear();
    const QString again = m_folder->filePath("third");
    m_dialogs.expectSaveFile(again);
    // A new GridExport shares only the program folder with the first, so the kind it offers can
    // only have come from the settings file.
    QVERIFY(GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("客户列表"));
    QVERIFY(m_dialogs.boxes()[0].choices.value(0).endsWith("/客户列表.csv"));
    QFile file(again);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("\xB1\xE0\xBA\xC5")); // 编号 in GBK
}

void TestXlsxExport::failedWriteLeavesNoHalfFile()
{
    const QString path = m_folder->filePath("list.xlsx");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier export") > 0);
    old.close();
    // Texts that do not compress to nothing, so that the file is larger than the limit.
    m_grid.setRowCount(20001);
    // A fixed seed gives the same texts on every run. The unsigned product wraps at 32 bits, and
    // the upper half is used because the low bits of such a generator repeat quickly. The first
    // step gives 1103527590, whose upper half is 16838; modulo 2000 that is 838, so the first
    // character is U+5146.
    quint32 noise = 1;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        QString text;
        for (int i = 0; i < 20; ++i) {
            noise = noise * 1103515245 + 12345;
            text += QChar(char16_t(0x4E00 + (noise >> 16) % 2000));
        }
        m_grid.setCellText(row, 0, QString::number(row));
        m_grid.setCellText(row, 1, text);
    }
    QString failure;
    {
        // 20000 texts of 20 characters picked from 2000 hold about 550 KB even when packed
        // tightly, far above 64 KB. The limit lives only in this block and is gone before the
        // folder is examined.
        FileSizeLimit limit(64 * 1024);
        failure = GridExport(m_grid, m_dialogs, m_programFolder->path()).writeXlsx(path, "list");
    }
    QVERIFY2(failure.startsWith("文件没有保存完整"), qPrintable(failure));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the earlier export"));
    // Hidden files are listed too, so a temporary file left beside the target would be noticed.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"list.xlsx"});
}

// The application object is made before the test object, which matters because m_grid is a widget
// constructed as its member.
QTEST_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
