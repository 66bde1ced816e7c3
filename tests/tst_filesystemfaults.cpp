// Real file-system faults while the window runs: a file-size limit on the process (the way a
// full disk or a failing device refuses writes) during adds, modifies, deletes, category
// changes and the settings save. The program must say so in its own words, keep what the user
// typed, leave the database as it was and intact, and work again once the fault is gone.
// The engine-refuses cases (triggers, a dropped table) live with each behaviour's own tests.
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "ReliabilityTally.h"
#include "StoredRows.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "style/Skin.h"
#include "widgets/GridControl.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>

using namespace userInput;

namespace {

// A text longer than the free room the "disk full" rows leave.
const QString bulky(30000, QLatin1Char('x'));

} // namespace

class TestFileSystemFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase() { m_tally.print(); }

    void refusedWriteChangesNothing_data();
    void refusedWriteChangesNothing();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    QString databaseFile() const { return QDir(m_fixture->programFolder()).filePath("okdata.db"); }
    QString settingsFile() const { return QDir(m_fixture->programFolder()).filePath("set.ini"); }
    void paste(QLineEdit* box, const QString& text);
    // Brings the window to where the operation is one click away.
    void prepare(const QString& operation, bool large);
    // The click, or the answers and the click, that carry the operation out.
    void perform(const QString& operation, bool large);
    QStringList pageState();
    QStringList storedRows();
    QString integrity();

    std::unique_ptr<WindowFixture> m_fixture;
    ReliabilityTally m_tally;
    QString m_kind; // the fault of the case that ran, for the tally
    int m_lost = 0;
};

void TestFileSystemFaults::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory("虚拟主机")));
    QVERIFY(db.execute(db.statements().insertCategory("空闲")));
    m_fixture->addCustomer(WindowFixture::customer("first"));
    m_fixture->addCustomer(WindowFixture::customer("second"));
    QVERIFY(writeFileBytes(settingsFile(), "; kept by hand\r\n[基本信息]\r\n"));
    m_fixture->openShown();
}

void TestFileSystemFaults::cleanup()
{
    m_tally.add(m_kind, 1, QTest::currentTestFailed() ? 0 : 1, m_lost);
    m_lost = 0;
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestFileSystemFaults::paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void TestFileSystemFaults::prepare(const QString& operation, bool large)
{
    if (operation == "add") {
        clickToolbarEntry(form().工具条1, form().工具条1项目[1]);
        type(form().姓名编辑框, "new customer");
        type(form().价格编辑框, "12");
        type(form().成本编辑框, "7");
        QTest::mouseClick(form().按钮1, Qt::LeftButton);
        if (large)
            paste(form().域名编辑框, bulky);
    } else if (operation == "modify") {
        doubleClickRow(grid(), 1);
        retype(form().电话编辑框, "13900000000");
        if (large)
            paste(form().域名编辑框, bulky);
    } else if (operation == "delete") {
        clickRow(grid(), 2);
    } else if (operation.startsWith("category")) {
        form().工具条1项目[7]->trigger();
        // The unused category, in row 2, is the one renamed or deleted.
        GridControl* categories = form().分类设置高级表格;
        const QPoint centre = categories->visualRect(categories->model()->index(1, 1)).center();
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    } else if (operation == "settings") {
        form().工具条1项目[7]->trigger();
        form().界面组合框->setCurrentIndex(1);
        form().菜单组合框->setCurrentIndex(2);
    }
}

void TestFileSystemFaults::perform(const QString& operation, bool large)
{
    FakeDialogs& dialogs = m_fixture->dialogs;
    if (operation == "add" || operation == "modify") {
        QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    } else if (operation == "delete") {
        dialogs.expectConfirm(true);
        clickToolbarEntry(form().工具条1, form().工具条1项目[3]);
    } else if (operation == "category add") {
        dialogs.expectInput(large ? QString(bulky).replace('x', "类") : QString("新类别"));
        QTest::mouseClick(form().添加分类按钮, Qt::LeftButton);
    } else if (operation == "category rename") {
        dialogs.expectInput(large ? QString(bulky).replace('x', "名") : QString("改名"));
        QTest::mouseClick(form().修改分类按钮, Qt::LeftButton);
    } else if (operation == "category delete") {
        dialogs.expectConfirm(true);
        QTest::mouseClick(form().删除分类按钮, Qt::LeftButton);
    } else if (operation == "settings") {
        QPushButton* apply = form().外观设置确定按钮;
        QTest::mouseClick(apply, Qt::LeftButton, Qt::NoModifier, apply->rect().center());
    }
}

// What the user sees and typed: the page, the eight boxes, the grids' first rows.
QStringList TestFileSystemFaults::pageState()
{
    QStringList state{QString::number(form().选择夹1->currentIndex()),
                      form().保存客户信息按钮->text()};
    for (const QLineEdit* box :
         {form().姓名编辑框, form().电话编辑框, form().QQ编辑框, form().邮箱编辑框,
          form().域名编辑框, form().价格编辑框, form().成本编辑框, form().利润编辑框})
        state << box->text();
    for (int row = 1; row <= 3; ++row) {
        state << gridRowTexts(grid(), row).join('|');
        state << gridRowTexts(form().分类设置高级表格, row).join('|');
    }
    return state;
}

QStringList TestFileSystemFaults::storedRows()
{
    return ::storedRows(m_fixture->window().database());
}

QString TestFileSystemFaults::integrity()
{
    Database& db = m_fixture->window().database();
    return db.query({QStringLiteral("PRAGMA integrity_check"), {}}).field(1).toDisplayText();
}

void TestFileSystemFaults::refusedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("diskFull"); // false: no write at all succeeds
    QTest::addColumn<QString>("message");
    const QString addFailed = "添加错误！";
    const QString modifyFailed = "修改失败！请重新修改！";
    for (const bool full : {false, true}) {
        const char* fault = full ? "disk full" : "every write fails";
        const auto row = [&](const char* operation, const QString& message) {
            QTest::addRow("%s, %s", operation, fault) << QString(operation) << full << message;
        };
        row("add", addFailed);
        row("modify", modifyFailed);
        row("category add", "添加类别失败：数据库没有保存它，请重新操作！");
        row("category rename", "修改类别失败：数据库没有保存新名称，请重新操作！");
        // A settings file that cannot be written is not reported: the look lasts this run.
        row("settings", "");
        if (full)
            continue;
        // Taking a row away needs no room on a full disk; it only fails when nothing can
        // be written.
        row("delete", "删除错误，请重新操作！");
        row("category delete", "删除类别失败：数据库没有删除它，请重新操作！");
    }
}

void TestFileSystemFaults::refusedWriteChangesNothing()
{
    QFETCH(QString, operation);
    QFETCH(bool, diskFull);
    QFETCH(QString, message);
    m_kind = diskFull ? "disk full (file-size limit at the file's size)"
                      : "every write fails (file-size limit 0)";
    prepare(operation, diskFull);
    const QStringList rowsBefore = storedRows();
    const QByteArray settingsBefore = readFileBytes(settingsFile());
    const QStringList pageBefore = pageState();
    const int skinBefore = m_fixture->window().skin().index();
    m_fixture->dialogs.clear();
    {
        const QString written = operation == "settings" ? settingsFile() : databaseFile();
        FileSizeLimit limit(diskFull ? QFileInfo(written).size() : 0);
        QVERIFY(limit.isSet());
        perform(operation, diskFull);
    }

    const QList<FakeDialogs::Box> boxes = m_fixture->dialogs.boxes();
    const int inputs = int(std::count_if(boxes.begin(), boxes.end(), [](const FakeDialogs::Box& b) {
        return b.form == FakeDialogs::Form::Input || b.form == FakeDialogs::Form::Confirm;
    }));
    QCOMPARE(boxes.size() - inputs, message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(boxes.last().text, message);
    const QStringList rowsAfter = storedRows();
    m_lost = int(std::count_if(rowsBefore.begin(), rowsBefore.end(),
                               [&](const QString& row) { return !rowsAfter.contains(row); }));
    QCOMPARE(pageState(), pageBefore);
    QCOMPARE(rowsAfter, rowsBefore);
    QCOMPARE(integrity(), QString("ok"));
    QCOMPARE(readFileBytes(settingsFile()), settingsBefore);
    if (operation == "settings")
        QCOMPARE(m_fixture->window().skin().index(), 1);
    else
        QCOMPARE(m_fixture->window().skin().index(), skinBefore);

    // The fault gone, the same click goes through: nothing was left half done.
    m_fixture->dialogs.clear();
    perform(operation, diskFull);
    QVERIFY(storedRows() != rowsBefore || operation == "settings");
    if (operation == "settings")
        QVERIFY(readFileBytes(settingsFile()).contains("=1"));
    QCOMPARE(integrity(), QString("ok"));
    m_fixture->dialogs.clear();
}

QTEST_MAIN(TestFileSystemFaults)
#include "tst_filesystemfaults.moc"
