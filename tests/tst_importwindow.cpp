#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "transfer/ImportWindow.h"
#include "widgets/GridControl.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

template <typename T> T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// A CSV file as a spreadsheet program saves it: UTF-8 with a byte-order mark, CRLF.
QString writeCsv(const QString& folder, const QStringList& lines)
{
    const QString path = folder + QStringLiteral("/客户.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path;
}

qint64 customerCount(Database& db)
{
    return db.count(db.statements().countCustomers()).value_or(-1);
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void csvFileIsPreviewedMappedAndImported();
    void cancelLeavesTheListAsItWas();
    void badFileChangesNothing();

private:
    QWidget* openCsv(const QString& path);
    std::unique_ptr<WindowFixture> m_fixture;
};

void TestImportWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->addCustomer(
        WindowFixture::customer(QStringLiteral("old"), QStringLiteral("虚拟主机")));
}

void TestImportWindow::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

QWidget* TestImportWindow::openCsv(const QString& path)
{
    MainWindow& window = m_fixture->open();
    m_fixture->dialogs.expectOpenFile(path);
    window.form().操作菜单导入->trigger();
    return &window.importWindow();
}

void TestImportWindow::csvFileIsPreviewedMappedAndImported()
{
    const QString path =
        writeCsv(m_fixture->programFolder(),
                 {"主机名,电话,Domain,类型,到期,Price,备注",
                  "host1,138,a.cn,云主机,2027-1-2,300,甲", "host2,139,b.cn,虚拟主机,明年,200,乙",
                  "OLD ,137, WWW.example.cn,虚拟主机,2027/3/4,100,丙"});
    QWidget* importing = openCsv(path);
    QVERIFY(importing->isVisible());

    // "到期" alone is no known header: the user maps it, and the 备注 column to 邮箱.
    auto* expiry = child<QComboBox>(importing, "导入对应组合框5");
    QCOMPARE(expiry->currentText(), QStringLiteral("（不导入）"));
    expiry->setCurrentIndex(expiry->findText(QStringLiteral("到期时间")));
    Q_EMIT expiry->activated(expiry->currentIndex());
    auto* note = child<QComboBox>(importing, "导入对应组合框7");
    note->setCurrentIndex(note->findText(QStringLiteral("邮箱")));
    Q_EMIT note->activated(note->currentIndex());

    // The unreadable date is marked where it is, with the reason.
    auto* preview = child<QTableWidget>(importing, "导入预览表格");
    QCOMPARE(preview->rowCount(), 3);
    QCOMPARE(preview->item(1, 4)->toolTip(), QStringLiteral("到期时间“明年”不是日期"));
    QCOMPARE(preview->item(1, 4)->background().color(), QColor(255, 200, 200));
    QVERIFY(preview->item(0, 0)->toolTip().isEmpty());
    QVERIFY(child<QLabel>(importing, "导入问题标签")->text().contains("2 行将被跳过"));

    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);

    QCOMPARE(child<QLabel>(importing, "导入报告标签")->text(),
             QStringLiteral("已导入 1 位客户，跳过 2 行。新建空间类型：云主机。"));
    auto* report = child<QTableWidget>(importing, "导入报告表格");
    QVERIFY(report->item(1, 3)->text().startsWith(QStringLiteral("到期时间“明年”不是日期")));
    QVERIFY(report->item(2, 3)->text().endsWith(
        QStringLiteral("与列表中的客户重复（主机名和域名相同）")));

    MainWindow& window = m_fixture->window();
    Database& db = window.database();
    QCOMPARE(customerCount(db), 2);
    Recordset r = db.query({QStringLiteral("select * from khxx where xm = ?"),
                            {Value::text(QStringLiteral("host1"))}});
    QCOMPARE(r.field("yx").toDisplayText(), QStringLiteral("甲"));
    QCOMPARE(r.field("gmrq").toDate().date(), QDate(2027, 1, 2));
    QCOMPARE(r.field("lr").toDisplayText(), QStringLiteral("300"));
    r.close();
    // The grid shows the new customer, the log has one row for the import.
    const GridControl* grid = window.form().主窗口高级表格;
    QCOMPARE(grid->cellText(2, 1), QStringLiteral("host1"));
    QTreeWidget* log = window.form().超级列表框1;
    QCOMPARE(log->topLevelItemCount(), 1);
    QCOMPARE(log->topLevelItem(0)->text(2), QStringLiteral("导入"));
    QCOMPARE(log->topLevelItem(0)->text(1), QStringLiteral("1 位客户"));

    const QString saved = m_fixture->programFolder() + QStringLiteral("/报告.csv");
    m_fixture->dialogs.expectSaveFile(saved);
    QTest::mouseClick(child<QPushButton>(importing, "保存导入报告按钮"), Qt::LeftButton);
    QVERIFY(QFile::exists(saved));
    QCOMPARE(m_fixture->dialogs.boxes().last().text, "报告已保存到：" + saved);
}

void TestImportWindow::cancelLeavesTheListAsItWas()
{
    QStringList lines = {"主机名,域名,空间类型,到期时间"};
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("h%1,d%1.cn,新类型,2027-01-02").arg(i);
    QWidget* importing = openCsv(writeCsv(m_fixture->programFolder(), lines));
    // Cancel as soon as the progress dialog takes events.
    QTimer::singleShot(0, importing, [importing] {
        auto* progress = child<QProgressDialog>(importing, "导入进度框");
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            button->click();
    });
    QTest::mouseClick(child<QPushButton>(importing, "开始导入按钮"), Qt::LeftButton);

    QCOMPARE(m_fixture->dialogs.boxes().last().text,
             QStringLiteral("导入已取消，客户列表没有任何改变。"));
    Database& db = m_fixture->window().database();
    QCOMPARE(customerCount(db), 1);
    QCOMPARE(db.count(db.statements().countCategories()).value_or(-1), 0);
    QCOMPARE(m_fixture->window().form().超级列表框1->topLevelItemCount(), 0);
}

void TestImportWindow::badFileChangesNothing()
{
    const QString path = m_fixture->programFolder() + QStringLiteral("/空.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    openCsv(path);
    QCOMPARE(m_fixture->dialogs.boxes().last().form, FakeDialogs::Form::Error);
    QVERIFY(!m_fixture->window().importWindow().isVisible());
    QCOMPARE(customerCount(m_fixture->window().database()), 1);
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
