#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CsvWriter.h"
#include "report/GridExport.h"
#include "widgets/GridControl.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

Q_DECLARE_METATYPE(TextEncoding)

class TestCsvExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldsAreQuotedAndDefused_data();
    void fieldsAreQuotedAndDefused();
    void gridIsWrittenWithItsHeaderAndRecordsOnly();
    void exportAsksWhereAndSaysWhere();
    void cancelledChoiceWritesNothing();
    void chosenEncodingIsWritten_data();
    void chosenEncodingIsWritten();
    void longListShowsProgressAndMayBeCancelled_data();
    void longListShowsProgressAndMayBeCancelled();
    void failedWriteLeavesNoHalfFile_data();
    void failedWriteLeavesNoHalfFile();
    void exportIsTheUsersAlone_data();
    void exportIsTheUsersAlone();
    void exportOntoALinkIsRefused_data();
    void exportOntoALinkIsRefused();

private:
    QByteArray fileBytes(const QString& path) const;
    void fillRows(int records);

    // A folder of its own for each test, so that every test sees only its own files.
    std::optional<QTemporaryDir> m_folder;
    // Where set.ini remembers the kind of file exported last, away from the exported files.
    std::optional<QTemporaryDir> m_programFolder;
    GridControl m_grid{3, 5};
    FakeDialogs m_dialogs;
};

void TestCsvExport::init()
{
    m_folder.emplace();
    m_programFolder.emplace();
    m_grid.clearCells();
    m_grid.setRowCount(5);
    const QStringList header = {"编号", "主机名", "到期时间"};
    for (int column = 0; column < header.size(); ++column)
        m_grid.setCellText(0, column, header[column]);
    m_grid.setCellText(1, 0, "7");
    m_grid.setCellText(1, 1, "张三, \"老客户\"");
    m_grid.setCellText(1, 2, "2026年3月5日");
    m_grid.setCellText(3, 0, "12");
    m_grid.setCellText(3, 1, "=HYPERLINK(\"http://x\")");
    m_grid.setCellText(3, 2, "100年1月1日");
    m_dialogs.clear();
}

void TestCsvExport::cleanup()
{
    QVERIFY2(m_dialogs.allAnswered(), qPrintable(m_dialogs.failureReport()));
}

QByteArray TestCsvExport::fileBytes(const QString& path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestCsvExport::fieldsAreQuotedAndDefused_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain text") << "example.cn"
                                << "example.cn";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "one\ntwo"
                                << "\"one\ntwo\"";
    QTest::newRow("formula") << "=1+2"
                             << "'=1+2";
    QTest::newRow("formula with comma") << "=SUM(A1,A2)"
                                        << "\"'=SUM(A1,A2)\"";
    QTest::newRow("at sign") << "@cmd"
                             << "'@cmd";
    QTest::newRow("tab first") << "\tx"
                               << "'\tx";
    QTest::newRow("carriage return first") << "\rx"
                                           << "\"'\rx\"";
    QTest::newRow("phone with plus") << "+86 13800000000"
                                     << "'+86 13800000000";
    QTest::newRow("minus then text") << "-x"
                                     << "'-x";
    QTest::newRow("negative number stays a number") << "-12.5"
                                                    << "-12.5";
    QTest::newRow("signed whole number") << "+300"
                                         << "+300";
    QTest::newRow("emoji and right-to-left") << "😀 שלום"
                                             << "😀 שלום";
    QTest::newRow("line feed first") << "\nx"
                                     << "\"'\nx\"";
    QTest::newRow("formula after a space") << " =1+1"
                                           << "' =1+1";
    QTest::newRow("formula after an ideographic space") << "\u3000=1+1"
                                                        << "'\u3000=1+1";
    QTest::newRow("formula after spaces of other kinds") << "\u00A0\u2003 @cmd"
                                                         << "'\u00A0\u2003 @cmd";
    QTest::newRow("formula after a byte-order mark")
        << QStringLiteral("\uFEFF=1+1") << QStringLiteral("'\uFEFF=1+1");
    QTest::newRow("full-width equals") << "＝1+1"
                                       << "'＝1+1";
    QTest::newRow("full-width plus, minus and at") << "＋1,－1,＠x"
                                                   << "\"'＋1,－1,＠x\"";
    QTest::newRow("full-width minus") << "－x"
                                      << "'－x";
    QTest::newRow("full-width at after a space") << "　＠x"
                                                 << "'　＠x";
    QTest::newRow("number after a space stays a number") << " -12.5"
                                                         << " -12.5";
    QTest::newRow("sign after text") << "a =1"
                                     << "a =1";
    QTest::newRow("only spaces") << " \u3000"
                                 << " \u3000";
}

void TestCsvExport::fieldsAreQuotedAndDefused()
{
    QFETCH(QString, cell);
    QTEST(CsvWriter::field(cell), "written");
}

void TestCsvExport::gridIsWrittenWithItsHeaderAndRecordsOnly()
{
    const QString path = m_folder->filePath("list.csv");
    QCOMPARE(GridExport(m_grid, m_dialogs, m_programFolder->path()).writeCsv(path), QString());
    QCOMPARE(fileBytes(path), QByteArray("\xEF\xBB\xBF"
                                         "编号,主机名,到期时间\r\n"
                                         "7,\"张三, \"\"老客户\"\"\",2026-03-05\r\n"
                                         "12,\"'=HYPERLINK(\"\"http://x\"\")\",0100-01-01\r\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"list.csv"});
}

void TestCsvExport::exportAsksWhereAndSaysWhere()
{
    const QString path = m_folder->filePath("到期提醒.csv");
    // A name typed with .csv is a CSV file whatever kind the dialog showed.
    m_dialogs.expectSaveFile(path);
    QVERIFY(GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("到期提醒"));
    QCOMPARE(m_dialogs.boxes().size(), 2);
    QVERIFY(m_dialogs.boxes()[0].choices.first().endsWith("/到期提醒.xlsx"));
    QCOMPARE(m_dialogs.boxes()[1].text,
             QString("已导出到：%1").arg(QDir::toNativeSeparators(path)));
    QVERIFY(fileBytes(path).contains("2026-03-05"));
}

void TestCsvExport::cancelledChoiceWritesNothing()
{
    m_dialogs.expectSaveFile(std::nullopt);
    QVERIFY(!GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("x"));
    QCOMPARE(m_dialogs.boxes().size(), 1);
    QVERIFY(QDir(m_folder->path()).entryList(QDir::Files).isEmpty());
}

void TestCsvExport::chosenEncodingIsWritten_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("UTF-8, the first CSV offered")
        << 1 << QByteArray("\xEF\xBB\xBF编号,主机名") << TextEncoding::Utf8;
    // No mark: programs that only know the code page would show it as stray characters.
    QTest::newRow("GBK") << 2 << QByteArray("\xB1\xE0\xBA\xC5,\xD6\xF7\xBB\xFA\xC3\xFB")
                         << TextEncoding::Gb18030;
}

void TestCsvExport::chosenEncodingIsWritten()
{
    // A character GBK lacks must come back too.
    m_grid.setCellText(1, 1, "张三 😀");
    const QString path = m_folder->filePath("客户列表.csv");
    QFETCH(int, filter);
    m_dialogs.expectSaveFile(path, filter);
    QVERIFY(GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("客户列表"));
    QCOMPARE(m_dialogs.boxes()[0].choices.mid(1),
             (QStringList{"Excel 工作簿 (*.xlsx)", "CSV 文件，UTF-8（推荐）(*.csv)",
                          "CSV 文件，GBK (*.csv)"}));
    QFETCH(QByteArray, start);
    QVERIFY2(fileBytes(path).startsWith(start), fileBytes(path).left(20).toHex().constData());

    CsvSource source(path);
    QVERIFY2(source.open(), qPrintable(source.error()));
    QTEST(source.encoding(), "encoding");
    QCOMPARE(source.header(), (QStringList{"编号", "主机名", "到期时间"}));
    QCOMPARE(source.next()->cells, (QStringList{"7", "张三 😀", "2026-03-05"}));
    QCOMPARE(CsvSource::unguarded(source.next()->cells.value(1)),
             QString("=HYPERLINK(\"http://x\")"));
    QVERIFY(!source.next());
}

void TestCsvExport::fillRows(int records)
{
    m_grid.setRowCount(records + 1);
    for (int row = 1; row <= records; ++row) {
        m_grid.setCellText(row, 0, QString::number(row));
        m_grid.setCellText(row, 1, QString("主机%1.cn").arg(row));
    }
}

void TestCsvExport::longListShowsProgressAndMayBeCancelled_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("left to finish") << false;
    QTest::newRow("cancelled") << true;
}

void TestCsvExport::longListShowsProgressAndMayBeCancelled()
{
    QFETCH(bool, cancel);
    const QString path = m_folder->filePath("list.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier export") > 0);
    old.close();
    const int records = 50000;
    fillRows(records);

    // The progress window lets events through while the file is written: this is how the
    // window stays alive, and how the user reaches its button.
    bool progressSeen = false;
    QTimer watcher;
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* progress = m_grid.findChild<QProgressDialog*>("导出进度");
        if (!progress || !progress->isVisible() || progressSeen)
            return;
        progressSeen = true;
        QCOMPARE(progress->labelText(), QString("正在导出 50000 行……"));
        if (cancel)
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    watcher.start();
    m_dialogs.expectSaveFile(path, 1);
    const bool saved = GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("list");
    watcher.stop();

    QVERIFY(progressSeen);
    QCOMPARE(saved, !cancel);
    QVERIFY(!m_grid.findChild<QProgressDialog*>());
    if (cancel) {
        // Nothing said, and nothing replaced.
        QCOMPARE(m_dialogs.boxes().size(), 1);
        QCOMPARE(fileBytes(path), QByteArray("the earlier export"));
    } else {
        QCOMPARE(m_dialogs.boxes().last().text,
                 QString("已导出到：%1").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(fileBytes(path).count("\r\n"), records + 1);
        QVERIFY(fileBytes(path).endsWith("50000,主机50000.cn,\r\n"));
    }
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});
}

void TestCsvExport::failedWriteLeavesNoHalfFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << true << "文件没有保存完整";
    QTest::newRow("folder not writable") << false << "无法在这个文件夹中保存文件";
}

void TestCsvExport::failedWriteLeavesNoHalfFile()
{
    QFETCH(bool, diskFull);
    if (!diskFull && geteuid() == 0)
        QSKIP("root writes into any folder");
    const QString path = m_folder->filePath("list.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier export") > 0);
    old.close();
    // Enough rows that the file cannot be buffered whole before the limit bites.
    m_grid.setRowCount(20001);
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        m_grid.setCellText(row, 0, QString::number(row));
        m_grid.setCellText(row, 1, QString(40, QChar(u'客')));
    }
    QString failure;
    {
        std::optional<FileSizeLimit> limit;
        if (diskFull)
            limit.emplace(64 * 1024);
        else
            QVERIFY(QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::ExeOwner));
        failure = GridExport(m_grid, m_dialogs, m_programFolder->path()).writeCsv(path);
        QFile::setPermissions(m_folder->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFETCH(QString, reason);
    QVERIFY2(failure.startsWith(reason), qPrintable(failure));
    QVERIFY(failure.endsWith(QDir::toNativeSeparators(path)));
    QCOMPARE(fileBytes(path), QByteArray("the earlier export"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});
}

void TestCsvExport::exportIsTheUsersAlone_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("new file") << false;
    QTest::newRow("file readable by everyone replaced") << true;
}

void TestCsvExport::exportIsTheUsersAlone()
{
    QFETCH(bool, replacing);
    const QString path = m_folder->filePath("list.csv");
    if (replacing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier export") > 0);
        old.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    QCOMPARE(GridExport(m_grid, m_dialogs, m_programFolder->path()).writeCsv(path), QString());
    QVERIFY(fileBytes(path).contains("2026-03-05"));
    // Owner, group and others, without the bits Qt adds for whoever asks.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestCsvExport::exportOntoALinkIsRefused_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file elsewhere") << false;
    QTest::newRow("link to no file yet") << true;
}

void TestCsvExport::exportOntoALinkIsRefused()
{
    QFETCH(bool, dangling);
    QVERIFY(QDir(m_folder->path()).mkdir("别处"));
    const QString elsewhere = m_folder->filePath("别处/重要.txt");
    if (!dangling) {
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write("someone's file") > 0);
    }
    const QString link = m_folder->filePath("list.csv");
    QVERIFY(QFile::link(elsewhere, link));

    // The question before replacing names only the link: nothing behind it may be replaced.
    m_dialogs.expectSaveFile(link, 1);
    QVERIFY(!GridExport(m_grid, m_dialogs, m_programFolder->path()).exportList("list"));
    QCOMPARE(m_dialogs.boxes().size(), 2);
    QVERIFY2(m_dialogs.boxes()[1].text.contains("链接"), qPrintable(m_dialogs.boxes()[1].text));
    QVERIFY(m_dialogs.boxes()[1].text.endsWith(QDir::toNativeSeparators(link)));

    QVERIFY(QFileInfo(link).isSymbolicLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), elsewhere);
    if (dangling)
        QVERIFY(!QFileInfo::exists(elsewhere));
    else
        QCOMPARE(fileBytes(elsewhere), QByteArray("someone's file"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"list.csv"});
    QCOMPARE(QDir(m_folder->filePath("别处")).entryList(QDir::Files | QDir::Hidden),
             dangling ? QStringList{} : QStringList{"重要.txt"});
}

QTEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
