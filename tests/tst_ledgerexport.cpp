// The whole ledger exported from the import/export menu, on every engine: every entry of every
// customer with every field, read straight from the database, as a workbook or CSV; a long
// ledger is read a page at a time with its progress shown, and a cancel leaves no file.
#include "FileBytes.h"
#include "TestDatabase.h"
#include "WindowFixture.h"
#include "WorkbookParts.h"

#include "common/TextHelpers.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestLedgerExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void everyEntryWithEveryField_data();
    void everyEntryWithEveryField();
    void longLedgerShowsProgressAndMayBeCancelled_data();
    void longLedgerShowsProgressAndMayBeCancelled();

private:
    // Exports through the menu item into `path`, picking the dialog's filter; true when saved.
    bool exportLedger(const QString& path, int filter);
    QList<LedgerEntry> stored(qint64 customer);

    std::unique_ptr<WindowFixture> m_fixture;
    std::optional<QTemporaryDir> m_folder;
    qint64 m_tea = 0;
    qint64 m_books = 0;
};

void TestLedgerExport::initTestCase_data() { TestDatabase::addEngineRows(); }

void TestLedgerExport::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->clock.time = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    if (engine != "sqlcipher")
        QCOMPARE(m_fixture->useEngine(engine), QString());
    m_folder.emplace();

    // Two customers: one bought and had a refund voided, the other paid with a note that a
    // spreadsheet would take for a formula.
    Ledger ledger(m_fixture->database());
    CustomerRecord tea = WindowFixture::customer("南山茶社", "虚拟主机", QDate(2027, 3, 1));
    tea.domain = "tea.example.cn";
    tea.purchaseDate = QDate(2026, 3, 1);
    tea.price = "288";
    tea.cost = "100";
    m_tea = tea.number = m_fixture->addCustomer(tea);
    QVERIFY(ledger.append(customerEntries::purchase(tea)));
    LedgerEntry refund;
    refund.customerNumber = m_tea;
    refund.kind = LedgerEntry::Kind::Refund;
    refund.receivedOn = QDate(2026, 4, 2);
    refund.amountCents = 2000;
    refund.hostName = tea.hostName;
    const std::optional<qint64> refunded = ledger.append(refund);
    QVERIFY(refunded);
    QCOMPARE(ledger.voidEntry(*refunded, "记错了"), Ledger::VoidOutcome::Voided);
    m_books = m_fixture->addCustomer(WindowFixture::customer("北岭书店", "独立主机"));
    LedgerEntry payment;
    payment.customerNumber = m_books;
    payment.kind = LedgerEntry::Kind::Payment;
    payment.receivedOn = QDate(2026, 12, 1);
    payment.amountCents = 5050;
    payment.costCents = 1000;
    payment.spaceType = "独立主机";
    payment.hostName = "北岭书店";
    payment.note = "=SUM(A1:A9)";
    QVERIFY(ledger.append(payment));
}

void TestLedgerExport::cleanup()
{
    if (!m_fixture)
        return;
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

bool TestLedgerExport::exportLedger(const QString& path, int filter)
{
    MainWindow& main = m_fixture->window();
    m_fixture->dialogs.expectSaveFile(path, filter);
    main.form().操作菜单导出账目->trigger();
    const QList<FakeDialogs::Box>& boxes = m_fixture->dialogs.boxes();
    return boxes.size() == 2 && boxes.last().text == "已导出到：" + QDir::toNativeSeparators(path);
}

QList<LedgerEntry> TestLedgerExport::stored(qint64 customer)
{
    return Ledger(m_fixture->window().database())
        .entriesOf(customer)
        .value_or(QList<LedgerEntry>());
}

void TestLedgerExport::everyEntryWithEveryField_data()
{
    QTest::addColumn<int>("filter"); // of the save dialog: 0 a workbook, 1 CSV in UTF-8
    QTest::newRow("workbook") << 0;
    QTest::newRow("CSV") << 1;
}

void TestLedgerExport::everyEntryWithEveryField()
{
    QFETCH(int, filter);
    m_fixture->openShown();
    const QString path = m_folder->filePath(filter == 0 ? "账目.xlsx" : "账目.csv");
    QVERIFY(exportLedger(path, filter));
    QVERIFY2(m_fixture->dialogs.boxes().first().choices.value(0).endsWith("/账目.xlsx"),
             qPrintable(m_fixture->dialogs.boxes().first().choices.value(0)));
    const QList<LedgerEntry> tea = stored(m_tea);
    const QList<LedgerEntry> books = stored(m_books);
    QCOMPARE(tea.size(), 2);
    QCOMPARE(books.size(), 1);
    const LedgerEntry& refund = tea[1];
    QVERIFY(refund.isVoided());
    const QString header =
        "账目编号,客户编号,类别,收款日期,金额（元）,成本（元）,服务开始,服务结束,"
        "空间类型,主机名,域名,备注,作废时间,作废原因,作废人,记录人,记录时间";

    if (filter == 0) {
        using namespace workbookParts;
        const QByteArray sheet = partOf(path, "xl/worksheets/sheet1.xml");
        const QStringList texts = sharedTexts(path);
        QVERIFY(!sheet.contains("<f>"));
        // Streamed a row at a time: the texts are in their cells, no table of them held whole.
        QVERIFY(partOf(path, "xl/sharedStrings.xml").isEmpty());
        const auto cell = [&](const QString& reference) {
            const Cell written = cellOf(sheet, texts, reference);
            return written.kind + ":" + written.value;
        };
        QStringList headerCells;
        for (char column = 'A'; column <= 'Q'; ++column)
            headerCells << cell(QString(QChar(column)) + "1").section(':', 1);
        QCOMPARE(headerCells.join(','), header);
        // Oldest first, whoever the customer.
        QCOMPARE(cell("A2"), "number:" + QString::number(tea[0].number));
        QCOMPARE(cell("B2"), "number:" + QString::number(m_tea));
        QCOMPARE(cell("C2"), QString("text:新购"));
        QCOMPARE(cell("D2"), QString("date:46082")); // 2026-03-01
        QCOMPARE(cell("E2"), QString("number:288"));
        QCOMPARE(cell("F2"), QString("number:100"));
        QCOMPARE(cell("G2"), QString("date:46082"));
        QCOMPARE(cell("H2"), QString("date:46447")); // 2027-03-01
        QCOMPARE(cell("I2"), QString("text:虚拟主机"));
        QCOMPARE(cell("J2"), QString("text:南山茶社"));
        QCOMPARE(cell("K2"), QString("text:tea.example.cn"));
        QCOMPARE(cell("M2"), QString(":"));
        QCOMPARE(cell("P2"), "text:" + tea[0].writtenBy);
        QCOMPARE(cell("Q2").section(':', 0, 0), QString("text"));
        // The refund takes away, and says it was voided, why and by whom.
        QCOMPARE(cell("A3"), "number:" + QString::number(refund.number));
        QCOMPARE(cell("E3"), QString("number:-20"));
        QCOMPARE(cell("G3"), QString(":"));
        QCOMPARE(cell("M3"), "text:" + formatDateTimeText(refund.voidedAt));
        QCOMPARE(cell("N3"), QString("text:记错了"));
        QCOMPARE(cell("O3"), "text:" + refund.voidedBy);
        QCOMPARE(cell("B4"), "number:" + QString::number(m_books));
        QCOMPARE(cell("E4"), QString("number:50.5"));
        QCOMPARE(cell("L4"), QString("text:=SUM(A1:A9)"));
        QCOMPARE(cell("A5"), QString(":"));
    } else {
        const QStringList lines = QString::fromUtf8(readFileBytes(path)).split("\r\n");
        QCOMPARE(lines.size(), 5); // the header, three entries, and the end of the last line
        QCOMPARE(lines[0], "\uFEFF" + header);
        const QStringList purchase = lines[1].split(',');
        QCOMPARE(purchase.mid(0, 12),
                 (QStringList{QString::number(tea[0].number), QString::number(m_tea), "新购",
                              "2026-03-01", "288.00", "100.00", "2026-03-01", "2027-03-01",
                              "虚拟主机", "南山茶社", "tea.example.cn", tea[0].note}));
        QCOMPARE(purchase.mid(12, 3), (QStringList{"", "", ""}));
        const QStringList voided = lines[2].split(',');
        QCOMPARE(voided.value(4), QString("-20.00"));
        QCOMPARE(voided.mid(13, 2), (QStringList{"记错了", refund.voidedBy}));
        // A formula stays a text.
        QCOMPARE(lines[3].split(',').value(11), QString("'=SUM(A1:A9)"));
    }
}

void TestLedgerExport::longLedgerShowsProgressAndMayBeCancelled_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("CSV left to finish") << 1 << false;
    QTest::newRow("CSV cancelled") << 1 << true;
    // Its rows streamed to a file of their own beside the target until the end.
    QTest::newRow("workbook cancelled") << 0 << true;
}

void TestLedgerExport::longLedgerShowsProgressAndMayBeCancelled()
{
    QFETCH(int, filter);
    QFETCH(bool, cancel);
    // Many pages of entries, enough for the progress to show.
    QList<LedgerEntry> many;
    for (int i = 0; i < 7000; ++i) {
        LedgerEntry entry;
        entry.customerNumber = m_books;
        entry.kind = LedgerEntry::Kind::Payment;
        entry.receivedOn = QDate(2026, 1, 1).addDays(i % 300);
        entry.amountCents = 100 + i;
        entry.note = QStringLiteral("第%1笔").arg(i);
        many.append(entry);
    }
    Database& db = m_fixture->database();
    QVERIFY(db.inTransaction([&] { return Ledger(db).appendAll(many); }));
    MainWindow& main = m_fixture->openShown();
    const int entries = 7003;

    bool progressSeen = false;
    QTimer watcher;
    watcher.setInterval(0);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* progress = main.findChild<QProgressDialog*>("导出进度");
        if (!progress || !progress->isVisible() || progressSeen)
            return;
        progressSeen = true;
        QCOMPARE(progress->labelText(), QString("正在导出 %1 行……").arg(entries));
        if (cancel)
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    watcher.start();
    const QString path = m_folder->filePath(filter == 0 ? "账目.xlsx" : "账目.csv");
    const bool saved = exportLedger(path, filter);
    watcher.stop();

    QVERIFY(progressSeen);
    QCOMPARE(saved, !cancel);
    if (cancel) {
        // Nothing said, and no file, not even half of one under another name.
        QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    // Every entry once, in order, across the pages.
    const QStringList lines = QString::fromUtf8(readFileBytes(path)).split("\r\n");
    QCOMPARE(lines.size(), entries + 2);
    qint64 previous = 0;
    for (int line = 1; line <= entries; ++line) {
        const qint64 number = lines[line].section(',', 0, 0).toLongLong();
        QVERIFY2(number > previous, qPrintable(lines[line]));
        previous = number;
    }
    QVERIFY2(lines[entries].contains(",70.99,0.00,") && lines[entries].contains(",第6999笔,"),
             qPrintable(lines[entries]));
}

QTEST_MAIN(TestLedgerExport)
#include "tst_ledgerexport.moc"
