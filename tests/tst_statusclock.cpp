// The status bar's clock and its wide part, driven tick by tick through a fake clock, and
// once by the window's own timer.
#include "WindowFixture.h"

#include "browse/CategoryTree.h"
#include "shell/StatusClock.h"
#include "widgets/StatusBar.h"

#include <QTimer>
#include <QtTest>

namespace {

const QString kHint = QStringLiteral("如未设置类别，请先点击[基本设置]进行类别设置。");

} // namespace

class TestStatusClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUpShowsTheTime();
    void clockText_data();
    void clockText();
    void wideTextTakesTurns();
    void countWithoutCategoriesIsEmpty();
    void foreignTextGivesWayToTheHint();
    void windowTimerTicks();

private:
    // Builds the window with `customers` customers in one category (none: no category at all),
    // and stops its timer so that only the test ticks.
    MainWindow& openWith(int customers);
    void tick(int times);
    QString wideText() const { return m_fixture->window().form().状态条1->partText(1); }
    QString shownClock() const { return m_fixture->window().form().状态条1->partText(3); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestStatusClock::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestStatusClock::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

MainWindow& TestStatusClock::openWith(int customers)
{
    Database& db = m_fixture->database();
    if (customers > 0 && !db.execute(db.statements().insertCategory("虚拟主机")))
        qFatal("category not added");
    for (int i = 0; i < customers; ++i)
        m_fixture->addCustomer(WindowFixture::customer(QStringLiteral("主机%1").arg(i)));
    MainWindow& window = m_fixture->open();
    window.form().时钟1->stop();
    return window;
}

void TestStatusClock::tick(int times)
{
    for (int i = 0; i < times; ++i)
        m_fixture->window().statusClock().onClockTick();
}

void TestStatusClock::startUpShowsTheTime()
{
    openWith(0);
    QCOMPARE(shownClock(), QString("2008年3月5日14时7分9秒"));
    QCOMPARE(wideText(), kHint);
}

void TestStatusClock::clockText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << QTime(23, 59, 59) << "2008年3月5日23时59分59秒";
    QTest::newRow("on the minute") << QTime(14, 7) << "2008年3月5日14时7分";
    QTest::newRow("on the hour") << QTime(9, 0) << "2008年3月5日9时";
    QTest::newRow("midnight") << QTime(0, 0) << "2008年3月5日";
    QTest::newRow("just after midnight") << QTime(0, 0, 5) << "2008年3月5日0时0分5秒";
}

void TestStatusClock::clockText()
{
    QFETCH(QTime, time);
    openWith(0);
    m_fixture->clock.time = QDateTime(QDate(2008, 3, 5), time);
    tick(1);
    QTEST(shownClock(), "text");
}

void TestStatusClock::wideTextTakesTurns()
{
    MainWindow& window = openWith(3);

    tick(10);
    QCOMPARE(wideText(), kHint);
    tick(1);
    QCOMPARE(wideText(), QString("共有记录：3条！"));
    tick(10);
    QCOMPARE(wideText(), QString("共有记录：3条！"));
    // A customer added meanwhile shows at the next turn of the count, not before.
    m_fixture->addCustomer(WindowFixture::customer("主机新"));
    window.categoryTree().rebuildCategoryTree();
    tick(1);
    QCOMPARE(wideText(), kHint);
    tick(10);
    QCOMPARE(wideText(), kHint);
    tick(1);
    QCOMPARE(wideText(), QString("共有记录：4条！"));
}

void TestStatusClock::countWithoutCategoriesIsEmpty()
{
    openWith(0);
    tick(11);
    QCOMPARE(wideText(), QString("共有记录：条！"));
}

void TestStatusClock::foreignTextGivesWayToTheHint()
{
    MainWindow& window = openWith(2);
    tick(11);
    QCOMPARE(wideText(), QString("共有记录：2条！"));
    window.form().状态条1->setPartText(1, "别的文字");
    tick(11);
    QCOMPARE(wideText(), kHint);

    // Changed while the hint stands: the next turn still brings the hint, not the count.
    window.form().状态条1->setPartText(1, kHint + " ");
    tick(11);
    QCOMPARE(wideText(), kHint);
    tick(11);
    QCOMPARE(wideText(), QString("共有记录：2条！"));
}

void TestStatusClock::windowTimerTicks()
{
    MainWindow& window = openWith(0);
    m_fixture->clock.time = QDateTime(QDate(2008, 3, 5), QTime(9, 0));
    window.form().时钟1->start();
    QTRY_COMPARE_WITH_TIMEOUT(shownClock(), QString("2008年3月5日9时"), 3000);
}

QTEST_MAIN(TestStatusClock)
#include "tst_statusclock.moc"
