// The operation log in the drawer of the add/modify page: its rows, its time texts and the
// drawer that opens and closes it.
#include "WindowFixture.h"

#include "edit/OperationLog.h"
#include "form/Tags.h"
#include "widgets/PictureButton.h"

#include <QFrame>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

// Appends rows to the operation log under a clock the test sets, and clicks the picture button
// that widens and narrows the drawer. Rows are read back from the list widget itself, and the
// drawer is judged by its frame's width, the button's tag and picture, and the sounds played. Each
// case gets its own window from init().
class TestOperationLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_fixture.reset(); }

    void rowsAreNumberedAndTimed_data();
    void rowsAreNumberedAndTimed();
    void drawerOpensAndCloses();

private:
    std::unique_ptr<WindowFixture> m_fixture;
};

// Opened without waiting for it on screen; the drawer case shows the window itself, since it needs
// real clicks.
void TestOperationLog::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_fixture->open();
}

// Zero parts are dropped from the end and nothing is padded: 14:07:09 keeps all three, 14:07:00
// loses its seconds, 9:00 its minutes too, and midnight leaves the date alone.
void TestOperationLog::rowsAreNumberedAndTimed_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << QTime(14, 7, 9) << "2008年3月5日14时7分9秒";
    QTest::newRow("on the minute") << QTime(14, 7) << "2008年3月5日14时7分";
    QTest::newRow("on the hour") << QTime(9, 0) << "2008年3月5日9时";
    QTest::newRow("midnight") << QTime(0, 0) << "2008年3月5日";
}

void TestOperationLog::rowsAreNumberedAndTimed()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    MainWindow& window = m_fixture->window();
    // Set before the rows are appended, because each takes its time text from this clock.
    m_fixture->clock.time = QDateTime(QDate(2008, 3, 5), time);
    window.operationLog().appendLogRow("主机甲", "增加");
    window.operationLog().appendLogRow("主机乙", "修改");
    // The first host again: it gets a third row of its own and isn't merged into row 1.
    window.operationLog().appendLogRow("主机甲", "删除");
    QTreeWidget* list = window.form().超级列表框1;
    QCOMPARE(list->topLevelItemCount(), 3);
    const QStringList actions = {"增加", "修改", "删除"};
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        QCOMPARE(row->text(0), QString::number(i + 1));
        QCOMPARE(row->text(2), actions[i]);
        QCOMPARE(row->text(3), text);
        QVERIFY(!row->icon(0).isNull());
    }
    QCOMPARE(list->topLevelItem(1)->text(1), QString("主机乙"));
    QVERIFY(list->isHeaderHidden());
    QCOMPARE(list->columnWidth(3), 170);
}

void TestOperationLog::drawerOpensAndCloses()
{
    MainWindow& window = m_fixture->window();
    const MainForm& f = window.form();
    PictureButton* button = f.信息图形按钮;
    // Kept as an image because pixmaps have no comparison by content.
    const QImage closedPicture = button->normalPicture().toImage();
    QVERIFY(!closedPicture.isNull());
    QCOMPARE(tag(button).toString(), QString(">"));
    QCOMPARE(f.信息外形框->width(), 10);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The button's page has to be the current one, or the click would go to a hidden widget.
    f.选择夹1->setCurrentIndex(3);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(tag(button).toString(), QString("<"));
    QCOMPARE(f.信息外形框->width(), 352);
    QCOMPARE(f.信息外形框->geometry().topLeft(), QPoint(8, 334));
    QVERIFY(button->normalPicture().toImage() != closedPicture);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(tag(button).toString(), QString(">"));
    QCOMPARE(f.信息外形框->width(), 10);
    QCOMPARE(button->normalPicture().toImage(), closedPicture);
    // One panel sound for each click, opening and closing alike.
    QCOMPARE(m_fixture->sounds.played(), (QList<Sound>{Sound::Panel, Sound::Panel}));
}

QTEST_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
