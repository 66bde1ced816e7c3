// Hostile and unusual text pasted into every edit box of the customer form, the search box and
// the category dialogs: it is stored and shown exactly as the box took it (the host name and
// category names without their spaces, the price boxes with their digits and minus signs
// only), it finds the customer again, and nothing else in the database changes.
#include "ReliabilityTally.h"
#include "StoredRows.h"
#include "UserInput.h"
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "common/TextHelpers.h"
#include "search/SearchPanel.h"
#include "widgets/GridControl.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace userInput;

namespace {

QString repeated(const QString& piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

QString digitsAndMinus(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'-')
            kept += c;
    return kept;
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase() { m_tally.print(); }

    void customerFormStoresAndShowsIt_data() { inputs(); }
    void customerFormStoresAndShowsIt();
    void categoryDialogsStoreAndShowIt_data() { inputs(); }
    void categoryDialogsStoreAndShowIt();
    void extremeStoredValuesShowAsDefined_data();
    void extremeStoredValuesShowAsDefined();

private:
    // The one table of inputs both tests run.
    static void inputs();
    const MainForm& form() { return m_fixture->window().form(); }
    GridControl* grid() { return form().主窗口高级表格; }
    QList<QLineEdit*> boxes();
    void paste(QLineEdit* box, const QString& text);
    QStringList storedRows();
    QStringList hostNamesFound(int field, bool contains, const QString& text);

    std::unique_ptr<WindowFixture> m_fixture;
    ReliabilityTally m_tally;
    QString m_kind;
};

void TestBadInput::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    Database& db = m_fixture->database();
    QVERIFY(db.execute(db.statements().insertCategory("虚拟主机")));
    m_fixture->addCustomer(WindowFixture::customer("other"));
    m_fixture->openShown();
}

void TestBadInput::cleanup()
{
    m_tally.add(m_kind, 1, QTest::currentTestFailed() ? 0 : 1, 0);
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

QList<QLineEdit*> TestBadInput::boxes()
{
    return {form().姓名编辑框, form().电话编辑框, form().QQ编辑框,   form().邮箱编辑框,
            form().域名编辑框, form().价格编辑框, form().成本编辑框, form().利润编辑框};
}

void TestBadInput::paste(QLineEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

QStringList TestBadInput::storedRows() { return ::storedRows(m_fixture->window().database()); }

QStringList TestBadInput::hostNamesFound(int field, bool contains, const QString& text)
{
    SearchPanel& search = m_fixture->window().searchPanel();
    if (!form().查找外形框->isVisible())
        search.toggleSearchPanel();
    form().查找组合框->setCurrentIndex(field);
    form().模糊组合框->setCurrentIndex(contains ? 1 : 0);
    form().查找编辑框->clear();
    paste(form().查找编辑框, text);
    if (form().查找编辑框->text() != text)
        return {QStringLiteral("the search box holds something else")};
    QTest::mouseClick(form().查找按钮, Qt::LeftButton);
    QStringList names;
    for (int row = 1; row < grid()->rowCount() && !grid()->cellText(row, 0).isEmpty(); ++row)
        names << grid()->cellText(row, 1);
    search.closeSearchPanel();
    return names;
}

void TestBadInput::inputs()
{
    QTest::addColumn<QString>("input");
    // An edit box holds at most 32,767 characters; the rest of a longer paste is dropped.
    QTest::newRow("100,000 characters") << repeated("客户 abc 123 ", 100000);
    QTest::newRow("100,000 characters outside the BMP") << repeated("😀𠀋", 100000);
    QTest::newRow("NUL and control characters")
        << QString::fromUtf16(u"a\0b\tc\x01\x1b[31m\x7f\x85\u200b end", 18);
    QTest::newRow("emoji and other astral characters") << "😀🐉 𝄞𠀋 🇨🇳 👩‍💻";
    QTest::newRow("right-to-left text") << "مرحبا بالعالم \u202Eabc\u202C עברית 12";
    QTest::newRow("SQL-looking text") << "'; drop table khxx; -- \" or 1=1 /*";
    QTest::newRow("HTML") << "<b>粗</b><script>alert(1)</script>&amp;<br>&lt;";
    QTest::newRow("percent and underscore") << "50%_off %% __ \\%";
}

void TestBadInput::customerFormStoresAndShowsIt()
{
    QFETCH(QString, input);
    m_kind = QStringLiteral("customer form boxes and the search box: %1")
                 .arg(QString::fromLatin1(QTest::currentDataTag()));
    const QStringList before = storedRows();
    clickToolbarEntry(form().工具条1, form().工具条1项目[1]);
    for (QLineEdit* box : boxes())
        paste(box, input);
    // What each box took: the paste, up to the box's limit; the price boxes keep digits and
    // minus signs only.
    QStringList expected;
    for (QLineEdit* box : boxes()) {
        const bool priceBox = box == form().价格编辑框 || box == form().成本编辑框;
        QString taken = priceBox ? digitsAndMinus(input) : input;
        taken.truncate(box->maxLength());
        if (!taken.isEmpty() && taken.back().isHighSurrogate())
            taken.chop(1);
        QCOMPARE(box->text(), taken);
        expected << taken;
    }
    expected[0] = removeAllSpaces(expected[0]);
    if (expected[5].isEmpty() && expected[6].isEmpty()) {
        // Nothing numeric to save in the price boxes is still a customer.
        type(form().价格编辑框, "1");
        expected[5] = "1";
    }
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    QVERIFY2(m_fixture->dialogs.boxes().isEmpty(),
             qPrintable(m_fixture->dialogs.boxes().value(0).text));

    // Stored exactly, and nothing else changed.
    const QStringList after = storedRows();
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.mid(0, 1), before.mid(0, 1));
    QCOMPARE(after.mid(2), before.mid(1));
    const QStringList stored = after[1].split(QChar(0x1e));
    const QStringList storedTexts = {stored[1], stored[2], stored[3],  stored[4],
                                     stored[5], stored[9], stored[10], stored[11]};
    QCOMPARE(storedTexts, expected);

    // Shown exactly in the grid and on the page opened again; saving it again changes nothing.
    const QStringList cells = gridRowTexts(grid(), 2);
    QCOMPARE((QStringList{cells[1], cells[2], cells[3], cells[4], cells[5], cells[9], cells[10],
                          cells[11]}),
             expected);
    doubleClickRow(grid(), 2);
    QStringList shown;
    for (const QLineEdit* box : boxes())
        shown << box->text();
    QCOMPARE(shown, expected);
    QTest::mouseClick(form().保存客户信息按钮, Qt::LeftButton);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes().first().text, QString("修改成功！点击确定后返回主界面！"));
    QCOMPARE(storedRows(), after);

    // The search box finds it by exactly that text, and by a part of it; wildcards in it
    // match only themselves.
    const QString hostName = expected[0];
    QCOMPARE(hostNamesFound(1, false, hostName), QStringList{hostName});
    QCOMPARE(hostNamesFound(5, true, expected[4].mid(1, 12)), QStringList{hostName});
}

void TestBadInput::categoryDialogsStoreAndShowIt()
{
    QFETCH(QString, input);
    m_kind =
        QStringLiteral("category dialogs: %1").arg(QString::fromLatin1(QTest::currentDataTag()));
    const QStringList before = storedRows();
    form().工具条1项目[7]->trigger();
    const QString name = removeAllSpaces(input);
    m_fixture->dialogs.expectInput(input);
    QTest::mouseClick(form().添加分类按钮, Qt::LeftButton);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 1);
    GridControl* categories = form().分类设置高级表格;
    QCOMPARE(categories->cellText(2, 1), name);
    QVERIFY(form().分类组合框->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0);
    QCOMPARE(form().主窗口树型框->topLevelItem(0)->child(1)->text(0), name + "-[0]");
    const QStringList after = storedRows();
    QCOMPARE(after.mid(0, before.size()), before);
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.last().section(QChar(0x1e), 1), name);

    // Renamed to the same text with a mark after it, and back to the text: found each time.
    const QPoint centre = categories->visualRect(categories->model()->index(1, 1)).center();
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    m_fixture->dialogs.expectInput(input + "!");
    QTest::mouseClick(form().修改分类按钮, Qt::LeftButton);
    QCOMPARE(categories->cellText(2, 1), name + "!");
    m_fixture->dialogs.expectInput(input);
    QTest::mouseClick(form().修改分类按钮, Qt::LeftButton);
    QCOMPARE(categories->cellText(2, 1), name);
    QCOMPARE(storedRows(), after);
    QCOMPARE(m_fixture->dialogs.boxes().size(), 3);
}

void TestBadInput::extremeStoredValuesShowAsDefined_data()
{
    // A value another program stored in one column (as an SQL literal), and what the grid,
    // and then the form, show for it.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("shown");
    // Numbers put in the text columns are kept as the engine spells them.
    QTest::newRow("cost 1e400") << "cb"
                                << "9e999"
                                << "Inf";
    QTest::newRow("cost -1e400") << "cb"
                                 << "-9e999"
                                 << "-Inf";
    QTest::newRow("profit 1e308") << "lr"
                                  << "1e308"
                                  << "1.0e+308";
    QTest::newRow("profit -0") << "lr"
                               << "-0.0"
                               << "0.0";
    QTest::newRow("price as text 1e400") << "dd"
                                         << "'1e400'"
                                         << "1e400";
    QTest::newRow("price in full-width signs") << "dd"
                                               << "'－１２．５'"
                                               << "－１２．５";
    QTest::newRow("purchase in year 0") << "bz"
                                        << "'0000-01-01'"
                                        << "100年1月1日";
    QTest::newRow("purchase before year 0") << "bz"
                                            << "'-0001-12-31'"
                                            << "100年1月1日";
    // Four digits are a year; a longer number is no date at all.
    QTest::newRow("expiry in year 10000") << "gmrq"
                                          << "'10000-01-01'"
                                          << "100年1月1日";
    QTest::newRow("expiry as a number") << "gmrq"
                                        << "1e400"
                                        << "100年1月1日";
}

void TestBadInput::extremeStoredValuesShowAsDefined()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QString, shown);
    m_kind = QStringLiteral("extreme numbers and dates in stored rows");
    Database& db = m_fixture->window().database();
    QVERIFY(db.execute({QString("update khxx set %1 = %2").arg(column, literal), {}}));
    const QStringList before = storedRows();
    m_fixture->window().customerGrid().loadCustomerGrid();
    const int position =
        QStringList{"bh", "xm", "dh", "qq", "yx", "ym", "fl", "bz", "gmrq", "dd", "cb", "lr"}
            .indexOf(column);
    QCOMPARE(grid()->cellText(1, position), shown);

    // Opened and computed on: the boxes hold what the grid shows, and nothing is written.
    doubleClickRow(grid(), 1);
    QCOMPARE(form().选择夹1->currentIndex(), 3);
    QTest::mouseClick(form().按钮1, Qt::LeftButton);
    QVERIFY(!form().利润编辑框->text().isEmpty());
    QTest::mouseClick(form().返回客户信息按钮, Qt::LeftButton);
    QCOMPARE(storedRows(), before);
    QVERIFY(m_fixture->dialogs.boxes().isEmpty());
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
