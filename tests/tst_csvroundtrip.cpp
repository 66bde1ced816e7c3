// 导出 then 导入 through the window gives back every customer exactly, field by field, for texts
// that trip up CSV files and spreadsheets, in both kinds of file the export writes, on every
// engine.
#include "TestDatabase.h"
#include "WindowFixture.h"
#include "db/MoneySum.h"

#include "db/Customers.h"
#include "db/transfer/ImportLimits.h"
#include "transfer/ImportWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

CustomerRecord hostile(const QString& hostName, const QStringList& texts, const QString& price,
                       const QString& cost, const QString& profit)
{
    CustomerRecord c =
        WindowFixture::customer(hostName, QStringLiteral("虚拟主机"), QDate(2030, 12, 31));
    c.phone = texts.value(0);
    c.qq = texts.value(1);
    c.email = texts.value(2);
    c.domain = texts.value(3);
    c.purchaseDate = QDate(2024, 2, 29);
    c.price = price;
    c.cost = cost;
    c.profit = profit;
    return c;
}

QList<StoredCustomer> storedCustomers(Database& db)
{
    QList<StoredCustomer> customers;
    for (Recordset r = db.query({QStringLiteral("select * from khxx order by bh"), {}}); !r.atEnd();
         r.next())
        customers << Customers::stored(r);
    return customers;
}

} // namespace

class TestCsvRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { TestDatabase::addEngineRows(); }
    void init();
    void cleanup();
    void exportedListImportsAsItWas_data();
    void exportedListImportsAsItWas();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestCsvRoundTrip::init()
{
    QFETCH_GLOBAL(QString, engine);
    const QString unavailable = TestDatabase::unavailableReason(engine);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_fixture = std::make_unique<WindowFixture>();
    const QString failure = m_fixture->useEngine(engine);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));

    // As long as a cell of an import may be: what the add page's boxes take.
    const QString longText =
        QString(20'000, u'长') + QString(ImportLimits::longestCell - 20'000, u'x');
    const QList<CustomerRecord> customers = {
        hostile(QStringLiteral("=HYPERLINK(\"http://x\")"),
                {"+86 138-0000", "@qq", "a,b\"c\"@x.cn", "line1\r\nline2\nline3"}, "-12.5", "+300",
                "0.10"),
        hostile(QStringLiteral("😀客户"), {"\ttab", "-not-a-number", "עברית\u200fRTL", "%_like"},
                "1200", "", "1200"),
        hostile(QStringLiteral("'quoted"), {"'=1+1", "''", "\"", longText}, "12.50", "3", "9.50"),
        hostile(QStringLiteral("普通客户"), {"", "", "", ""}, "0", "0", "0"),
        // Formula signs a spreadsheet finds after trimming or folding the text, and a text that
        // starts with what looks like a byte-order mark.
        hostile(QStringLiteral("＝1+1"),
                {" =1+1", "\u3000=1+1", "\nline feed first", QStringLiteral("\uFEFF标记在前")}, "0",
                "0", "0"),
        hostile(QStringLiteral("＠host"), {"－1", "\u00A0+1", QStringLiteral("\uFEFF=1"), "' =1"},
                "0", "0", "0"),
    };
    for (const CustomerRecord& customer : customers)
        m_fixture->addCustomer(customer);
}

void TestCsvRoundTrip::cleanup()
{
    if (m_fixture)
        QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestCsvRoundTrip::exportedListImportsAsItWas_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Excel workbook") << 0 << ".xlsx";
    QTest::newRow("UTF-8") << 1 << ".csv";
    QTest::newRow("GBK") << 2 << ".csv";
}

void TestCsvRoundTrip::exportedListImportsAsItWas()
{
    QFETCH(int, filter);
    MainWindow& window = m_fixture->open();
    Database& db = window.database();
    const QList<StoredCustomer> before = storedCustomers(db);
    QCOMPARE(before.size(), 6);

    QFETCH(QString, suffix);
    const QString file = m_fixture->programFolder() + QStringLiteral("/客户列表") + suffix;
    m_fixture->dialogs.expectSaveFile(file, filter);
    window.form().操作菜单导出->trigger();
    QVERIFY(m_fixture->dialogs.boxes().last().text.startsWith(QStringLiteral("已导出到")));

    // The same customers again: every one is a duplicate of itself, imported anyway.
    m_fixture->dialogs.expectOpenFile(file);
    window.form().操作菜单导入->trigger();
    QWidget* importing = &window.importWindow();
    auto* duplicates = importing->findChild<QComboBox*>(QStringLiteral("导入重复组合框"));
    QVERIFY(duplicates);
    duplicates->setCurrentIndex(1);
    Q_EMIT duplicates->activated(1);
    QTest::mouseClick(importing->findChild<QPushButton*>(QStringLiteral("开始导入按钮")),
                      Qt::LeftButton);

    const QList<StoredCustomer> after = storedCustomers(db);
    QCOMPARE(after.size(), 2 * before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const StoredCustomer& imported = after[before.size() + i];
        QVERIFY(imported.number > before.last().number);
        QList<CustomerField> differing = before[i].differingFields(imported);
        // A workbook holds an amount as the number it is: +300 comes back as 300, 12.50 as 12.5.
        if (suffix == ".xlsx")
            differing.removeIf([&](CustomerField field) {
                const std::optional<double> was =
                    amountOfText(before[i].value(field).toDisplayText());
                return (field == CustomerField::Price || field == CustomerField::Cost
                        || field == CustomerField::Profit)
                       && was && was == amountOfText(imported.value(field).toDisplayText());
            });
        QVERIFY2(differing.isEmpty(),
                 qPrintable(QStringLiteral("customer %1 differs in %2: %3 became %4")
                                .arg(before[i].number)
                                .arg(Customers::title(differing.value(0)))
                                .arg(before[i].value(differing.value(0)).toDisplayText().left(40),
                                     imported.value(differing.value(0)).toDisplayText().left(40))));
    }
}

QTEST_MAIN(TestCsvRoundTrip)
#include "tst_csvroundtrip.moc"
