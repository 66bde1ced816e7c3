// The search panel driven as a user drives it: typing, pasting, ticking the date bounds,
// pressing 查找, and reading the grid, the status line and the bar.
#include "UserInput.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "form/SearchProgress.h"
#include "form/Tags.h"
#include "search/SearchPanel.h"
#include "widgets/GridControl.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

class TestSearchPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptySearchOnlyAsks();
    void searches_data();
    void searches();
    void nothingFoundKeepsTheGrid();
    void numberFieldTakesDigitsOnly();
    void pasteInOtherFieldsPastes();
    void progressFollowsTheRows_data();
    void progressFollowsTheRows();
    void progressRepaintsOncePerPixel();
    void closingKeepsTheChoices();

private:
    const MainForm& form() { return m_fixture->window().form(); }
    void openPanel();
    void chooseField(int index);
    void type(const QString& text);
    QStringList hostNamesShown();

    std::unique_ptr<WindowFixture> m_fixture;
    QHash<QString, qint64> m_numbers;
};

void TestSearchPanel::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    struct Row {
        const char* name;
        const char* phone;
        const char* price;
        QDate expiry;
    };
    const Row rows[] = {{"alpha", "111", "50%", QDate(2024, 3, 1)},
                        {"beta", "222", "80", QDate(2023, 1, 15)},
                        {"gamma_x", "111", "120", QDate(2025, 7, 30)},
                        {"Delta", "333", "80", QDate(2023, 1, 15)}};
    for (const Row& row : rows) {
        CustomerRecord customer = WindowFixture::customer(row.name, "虚拟主机", row.expiry);
        customer.phone = row.phone;
        customer.price = row.price;
        m_numbers[row.name] = m_fixture->addCustomer(customer);
    }
    MainWindow& window = m_fixture->openShown();
}

void TestSearchPanel::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

void TestSearchPanel::openPanel()
{
    m_fixture->window().searchPanel().toggleSearchPanel();
    QVERIFY(form().查找外形框->isVisible());
}

void TestSearchPanel::chooseField(int index)
{
    // Chosen with the keyboard on the closed list, as a user may do, which raises the
    // selection event.
    QComboBox* field = form().查找组合框;
    field->setFocus();
    while (field->currentIndex() > index)
        QTest::keyClick(field, Qt::Key_Up);
    while (field->currentIndex() < index)
        QTest::keyClick(field, Qt::Key_Down);
}

void TestSearchPanel::type(const QString& text)
{
    form().查找编辑框->setFocus();
    QTest::keyClicks(form().查找编辑框, text);
}

QStringList TestSearchPanel::hostNamesShown()
{
    QStringList names;
    GridControl* grid = form().主窗口高级表格;
    for (int row = 1; row < grid->rowCount() && !grid->cellText(row, 0).isEmpty(); ++row)
        names << grid->cellText(row, 1);
    return names;
}

void TestSearchPanel::emptySearchOnlyAsks()
{
    openPanel();
    m_fixture->sounds.clear();
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes()[0].text,
             QString("内容不可为空，请重新输入！或者您可以勾选日期框进行时间段查询！"));
    QCOMPARE(m_fixture->dialogs.boxes()[0].title, QString("信息："));
    QVERIFY(m_fixture->sounds.played().isEmpty());
    QCOMPARE(form().查找信息显示标签->text(), QString("查找联系人功能！"));
    QCOMPARE(hostNamesShown().size(), 4);
}

void TestSearchPanel::searches_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");
    const QDate none;
    QTest::newRow("host name exact")
        << 1 << false << "beta" << none << none << false << QStringList{"beta"};
    QTest::newRow("host name exact is whole")
        << 1 << false << "bet" << none << none << false << QStringList{};
    QTest::newRow("host name contains, database order")
        << 1 << true << "a" << none << none << false
        << QStringList{"alpha", "beta", "gamma_x", "Delta"};
    QTest::newRow("underscore is literal")
        << 1 << true << "_" << none << none << false << QStringList{"gamma_x"};
    QTest::newRow("percent is literal")
        << 6 << true << "%" << none << none << false << QStringList{"alpha"};
    QTest::newRow("number with leading zeros")
        << 0 << false << "00<beta>" << none << none << false << QStringList{"beta"};
    QTest::newRow("number beyond 64 bits")
        << 0 << false << "123456789012345678901234" << none << none << false << QStringList{};
    QTest::newRow("phone and lower bound") << 2 << false << "111" << QDate(2024, 3, 1) << none
                                           << false << QStringList{"alpha", "gamma_x"};
    QTest::newRow("dates only, ascending")
        << 1 << false << "" << QDate(2023, 1, 1) << QDate(2024, 12, 31) << false
        << QStringList{"beta", "Delta", "alpha"};
    QTest::newRow("dates only, descending") << 1 << false << "" << QDate(2023, 1, 1) << none << true
                                            << QStringList{"gamma_x", "alpha", "beta", "Delta"};
    QTest::newRow("same day in both bounds")
        << 1 << false << "" << QDate(2023, 1, 15) << QDate(2023, 1, 15) << false
        << QStringList{"beta", "Delta"};
}

void TestSearchPanel::searches()
{
    QFETCH(int, field);
    QFETCH(bool, contains);
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    openPanel();
    chooseField(field);
    form().模糊组合框->setCurrentIndex(contains ? 1 : 0);
    type(QString(text).replace("<beta>", QString::number(m_numbers["beta"])));
    if (from.isValid()) {
        QTest::mouseClick(form().查找选择框1, Qt::LeftButton);
        form().查找日期框1->setDate(from);
    }
    if (to.isValid()) {
        QTest::mouseClick(form().查找选择框2, Qt::LeftButton);
        form().查找日期框2->setDate(to);
    }
    if (descending)
        QTest::mouseClick(form().降序选择框, Qt::LeftButton);
    m_fixture->sounds.clear();

    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    QCOMPARE(form().查找信息显示标签->text(), QString("查到%1条！").arg(expected.size()));
    QCOMPARE(m_fixture->sounds.played(), QList<Sound>{Sound::Search});
    QCOMPARE(form().查找进度标签->width(), SearchProgress::fullWidth);
    QVERIFY(!tag(form().查找按钮).isValid());
    if (!expected.isEmpty()) {
        QCOMPARE(hostNamesShown(), expected);
        QCOMPARE(form().查找进度标签->text(), QString("100%"));
    }
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

void TestSearchPanel::nothingFoundKeepsTheGrid()
{
    openPanel();
    type("a");
    form().模糊组合框->setCurrentIndex(1);
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    QCOMPARE(hostNamesShown().size(), 4);
    // Lower bound after the upper one: nothing can match.
    QTest::mouseClick(form().查找选择框1, Qt::LeftButton);
    QTest::mouseClick(form().查找选择框2, Qt::LeftButton);
    form().查找日期框1->setDate(QDate(2025, 1, 1));
    form().查找日期框2->setDate(QDate(2024, 1, 1));
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    QCOMPARE(form().查找信息显示标签->text(), QString("查到0条！"));
    QCOMPARE(form().查找进度标签->width(), 190);
    QCOMPARE(hostNamesShown().size(), 4);
    // No sorted search is left waiting for the next load.
    QVERIFY(!tag(form().查找按钮).isValid());
    m_fixture->window().customerGrid().loadCustomerGrid();
    QCOMPARE(hostNamesShown(), (QStringList{"alpha", "beta", "gamma_x", "Delta"}));
}

void TestSearchPanel::numberFieldTakesDigitsOnly()
{
    openPanel();
    type("abc");
    chooseField(0);
    QCOMPARE(form().查找编辑框->text(), QString());
    type("a1-b2 3");
    QCOMPARE(form().查找编辑框->text(), QString("123"));
    QTest::keyClick(form().查找编辑框, Qt::Key_Backspace);
    QCOMPARE(form().查找编辑框->text(), QString("12"));

    QGuiApplication::clipboard()->setText("456");
    QTest::keyClick(form().查找编辑框, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form().查找编辑框->text(), QString());
    type("7");
    QTest::keyClick(form().查找编辑框, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form().查找编辑框->text(), QString());

    // The context menu's Paste empties too.
    type("8");
    userInput::pasteFromContextMenu(form().查找编辑框);
    QCOMPARE(form().查找编辑框->text(), QString());

    // Text from an input method must be digits too.
    QInputMethodEvent chinese;
    chinese.setCommitString("墨鸢");
    QApplication::sendEvent(form().查找编辑框, &chinese);
    QCOMPARE(form().查找编辑框->text(), QString());
}

void TestSearchPanel::pasteInOtherFieldsPastes()
{
    openPanel();
    QGuiApplication::clipboard()->setText("墨鸢 A");
    form().查找编辑框->setFocus();
    QTest::keyClick(form().查找编辑框, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form().查找编辑框->text(), QString("墨鸢 A"));
    QInputMethodEvent chinese;
    chinese.setCommitString("主机");
    QApplication::sendEvent(form().查找编辑框, &chinese);
    QCOMPARE(form().查找编辑框->text(), QString("墨鸢 A主机"));
}

void TestSearchPanel::progressFollowsTheRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 of 3") << 1 << 3 << 63 << "33%";
    QTest::newRow("2 of 3") << 2 << 3 << 126 << "66%";
    QTest::newRow("3 of 3") << 3 << 3 << 190 << "100%";
    QTest::newRow("1 of 100") << 1 << 100 << 1 << "0%";
    QTest::newRow("half of 100,000") << 50000 << 100000 << 95 << "50%";
}

void TestSearchPanel::progressFollowsTheRows()
{
    QFETCH(int, row);
    QFETCH(int, total);
    QFETCH(int, width);
    QFETCH(QString, text);
    SearchProgress progress(const_cast<MainForm&>(form()));
    progress.updateSearchProgress(row, total);
    QCOMPARE(form().查找进度标签->width(), width);
    QCOMPARE(form().查找进度标签->text(), text);
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void TestSearchPanel::progressRepaintsOncePerPixel()
{
    openPanel();
    QApplication::processEvents();
    PaintCounter counter;
    form().查找进度标签->installEventFilter(&counter);
    PaintCounter status;
    form().查找信息显示标签->installEventFilter(&status);
    SearchProgress progress(const_cast<MainForm&>(form()));
    for (int row = 1; row <= 20000; ++row)
        progress.updateSearchProgress(row, 20000);
    QVERIFY2(counter.paints <= 191, qPrintable(QString::number(counter.paints)));
    // The load never yields, so the bar is seen to grow only if every new pixel is painted
    // at once, and the status line with it.
    QVERIFY2(counter.paints >= 190, qPrintable(QString::number(counter.paints)));
    QVERIFY(status.paints >= 1);
    QCOMPARE(form().查找进度标签->width(), 190);
}

void TestSearchPanel::closingKeepsTheChoices()
{
    form().选择夹1->setCurrentIndex(2);
    openPanel();
    QCOMPARE(form().选择夹1->currentIndex(), 0);
    chooseField(4);
    form().模糊组合框->setCurrentIndex(1);
    QTest::mouseClick(form().查找选择框1, Qt::LeftButton);
    form().查找日期框1->setDate(QDate(2020, 2, 29));
    type("x@");
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);

    QTest::mouseClick(form().查找关闭按钮, Qt::LeftButton);
    QVERIFY(!form().查找外形框->isVisible());
    QCOMPARE(form().查找编辑框->text(), QString());
    QCOMPARE(form().查找信息显示标签->text(), QString("欢迎使用！"));
    QCOMPARE(form().查找进度标签->width(), 0);

    openPanel();
    QCOMPARE(form().查找组合框->currentIndex(), 4);
    QCOMPARE(form().模糊组合框->currentIndex(), 1);
    QVERIFY(form().查找选择框1->isChecked());
    QCOMPARE(form().查找日期框1->date(), QDate(2020, 2, 29));
    // The toolbar entry closes the open panel.
    m_fixture->window().searchPanel().toggleSearchPanel();
    QVERIFY(!form().查找外形框->isVisible());
    QCOMPARE(m_fixture->sounds.played(),
             (QList<Sound>{Sound::Panel, Sound::Search, Sound::Panel, Sound::Panel, Sound::Panel}));
}

QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
