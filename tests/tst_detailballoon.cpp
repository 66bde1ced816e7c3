// The customer balloon: which row the mouse is over, what the balloon says, and when it shows.
#include "WindowFixture.h"

#include "browse/CustomerGrid.h"
#include "browse/DetailBalloon.h"
#include "widgets/BalloonTip.h"
#include "widgets/GridControl.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

class TestDetailBalloon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowUnderMouse_data();
    void rowUnderMouse();
    void textShowsEveryFieldEscaped();
    void hoverShowsTheRowsCustomer_data();
    void hoverShowsTheRowsCustomer();
    void failedReadShowsNoBalloon();
    void shownAtTheMouse();

private:
    // Looked up on each call, since init() replaces the fixture and the window with it.
    GridControl* grid() { return m_fixture->window().form().主窗口高级表格; }
    void restOver(int row);

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestDetailBalloon::init() { m_fixture = std::make_unique<WindowFixture>(); }

void TestDetailBalloon::cleanup()
{
    QVERIFY2(m_fixture->dialogs.allAnswered(), qPrintable(m_fixture->dialogs.failureReport()));
    m_fixture.reset();
}

// Header and rows count as 20 pixels each. The expected rows fit y / 20 rounded down plus scroll /
// 20 rounded up: 45 and 65 give 2 + 4 = 6, where adding first, 110 / 20, would give 5.
void TestDetailBalloon::rowUnderMouse_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("row");
    QTest::newRow("header") << 0 << 0 << 0;
    QTest::newRow("header's last pixel") << 19 << 0 << 0;
    QTest::newRow("first row") << 20 << 0 << 1;
    QTest::newRow("one row scrolled") << 0 << 20 << 1;
    QTest::newRow("part of a row counts whole") << 0 << 25 << 2;
    QTest::newRow("three rows scrolled") << 45 << 60 << 5;
    QTest::newRow("65 pixels") << 45 << 65 << 6;
}

void TestDetailBalloon::rowUnderMouse()
{
    QFETCH(int, y);
    QFETCH(int, scroll);
    QFETCH(int, row);
    QCOMPARE(DetailBalloon::gridRowUnderMouse(y, scroll), row);
}

void TestDetailBalloon::textShowsEveryFieldEscaped()
{
    // The name, the cost and qq carry characters that HTML treats as special, the email is empty
    // and bz becomes NULL, so one record covers escaping and missing values.
    CustomerRecord customer = WindowFixture::customer("A&B <VIP>");
    customer.email = "";
    customer.cost = "<b>10</b>";
    const qint64 bh = m_fixture->addCustomer(customer);
    QVERIFY(m_fixture->database().execute({"update khxx set bz = NULL, qq = ? where bh = ?",
                                           {Value::text("\"1\"'"), Value::integer(bh)}}));
    MainWindow& window = m_fixture->open();
    const QString n = QString::number(bh);
    // The markup is compared character by character, so a change to one tag or label has to be
    // made here too. A read that fails gives a text that cannot match.
    QCOMPARE(
        window.detailBalloon().customerBalloonText(bh).value_or("<failed>"),
        "<table  border=1 bordercolor=lightblue><tr bgcolor=lavender><td colspan=2 align=center>"
        "<h7>信息显示[编号:"
            + n
            + "]</h7></td></tr><tr><td >主机名：A&amp;B &lt;VIP&gt;</td>"
              "<td>手机：13800138000</td></tr></tr><tr><td >价格：12.50</td><td>类型：虚拟主机</td>"
              "</tr><tr><td >成本&lt;b&gt;10&lt;/b&gt;</td><td>利润：2.5</td></tr><tr><td "
              "colspan=2 "
              "align=left>QQ/MSN：&quot;1&quot;'</td></tr><tr><td colspan=2 align=left>客户邮箱："
              "</td></tr><tr><td colspan=2 align=left>购买时间：100年1月1日</td></tr></tr><tr><td "
              "colspan=2 align=left>到期时间：2030年1月1日</td></tr><tr><td colspan=2 align=left>"
              "客户域名：www.example.cn</td></tr></table>");
}

void TestDetailBalloon::restOver(int row)
{
    // Rows are counted from 1 here and from 0 in the model, so row 2 is model row 1. The point
    // comes from where the row is drawn now, so scrolling has to be done before.
    const QPoint centre = grid()->visualRect(grid()->model()->index(row - 1, 2)).center();
    QTest::mouseMove(grid()->viewport(), centre);
    // Sent directly as well, so that the viewport gets a move before restOver() returns, whatever
    // the platform makes of the cursor movement.
    QMouseEvent move(QEvent::MouseMove, centre, grid()->viewport()->mapToGlobal(centre),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &move);
}

void TestDetailBalloon::hoverShowsTheRowsCustomer_data()
{
    QTest::addColumn<int>("scrolledRows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("host");
    QTest::newRow("top") << 0 << 2 << "host2";
    QTest::newRow("scrolled down") << 5 << 12 << "host12";
    // QScrollBar cuts 99 down to its maximum, which is the end of the list.
    QTest::newRow("scrolled to the end") << 99 << 30 << "host30";
    QTest::newRow("empty row") << 0 << -1 << "";
}

void TestDetailBalloon::hoverShowsTheRowsCustomer()
{
    QFETCH(int, scrolledRows);
    QFETCH(int, row);
    QFETCH(QString, host);
    // Added before the window opens, in the order of their numbers, so that grid row 12 shows
    // host12.
    for (int i = 1; i <= 30; ++i)
        m_fixture->addCustomer(WindowFixture::customer(QString("host%1").arg(i)));
    MainWindow& window = m_fixture->openShown();
    if (row < 0) {
        // Fewer customers than rows: rest over an empty row.
        QVERIFY(window.database().execute({"delete from khxx where bh > 3", {}}));
        window.customerGrid().loadCustomerGrid();
        // Three customers remain, in rows 1 to 3, so row 10 has none.
        row = 10;
    }
    grid()->verticalScrollBar()->setValue(scrolledRows);
    // The grid scrolls by whole rows, also at the end.
    QCOMPARE(grid()->verticalHeader()->offset() % 20, 0);
    restOver(row);
    BalloonTip& balloon = window.balloonTip();
    if (host.isEmpty()) {
        // Twice the rest time, so that a balloon wrongly started would have appeared before the
        // check.
        QTest::qWait(BalloonTip::restMilliseconds * 2);
        QVERIFY(!balloon.isShown());
        return;
    }
    QTRY_VERIFY(balloon.isShown());
    // The closing tag ends the name, so that host2 does not match host20.
    QVERIFY2(balloon.shownText().contains("主机名：" + host + "</td>"),
             qPrintable(balloon.shownText()));
}

void TestDetailBalloon::failedReadShowsNoBalloon()
{
    m_fixture->addCustomer(WindowFixture::customer("gone"));
    MainWindow& window = m_fixture->openShown();
    // Dropped only after the window is shown with its grid: row 1 is still there to rest over, but
    // reading its customer fails.
    QVERIFY(window.database().execute({"drop table khxx", {}}));
    restOver(1);
    QTRY_COMPARE(m_fixture->dialogs.boxes().size(), 1);
    QCOMPARE(m_fixture->dialogs.boxes()[0].text, QString("数据库读取错误，请重新进行相关操作！"));
    QVERIFY(!window.balloonTip().isShown());
}

void TestDetailBalloon::shownAtTheMouse()
{
    const qint64 bh = m_fixture->addCustomer(WindowFixture::customer("tree"));
    MainWindow& window = m_fixture->openShown();
    const QPoint mouse = window.mapToGlobal(QPoint(60, 200));
    // Called directly with a global position, so no hovering is needed; the balloon must appear at
    // once, one pixel to the right of that point.
    window.detailBalloon().showCustomerBalloonAtMouse(bh, mouse);
    QVERIFY(window.balloonTip().isShown());
    QVERIFY(window.balloonTip().shownText().contains("[编号:" + QString::number(bh) + "]"));
    QCOMPARE(window.balloonTip().balloonWidget()->pos(), mouse + QPoint(1, 0));
}

QTEST_MAIN(TestDetailBalloon)
#include "tst_detailballoon.moc"
