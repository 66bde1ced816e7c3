/*
 * Checks the balloon from the outside: mouse events are sent to shown widgets, and the balloon's
 * state, text and window geometry are read back. Grid supplies a table and a text provider that
 * logs its calls, which lets a test tell a rest that asked for text from a wait that was dropped.
 * The balloon is attached to the table, while the moves go to its viewport, where a Qt item view
 * receives the mouse. A hover balloon comes only after a rest, so its appearance is awaited with
 * retries; showAt() and hiding must take effect at once and are checked without them.
 */
#include "widgets/BalloonTip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// One call of the text provider, holding the values as they came in, before the provider changed
// the text or the position.
struct ProviderCall {
    QWidget* target = nullptr;
    QPoint position;
    QString text;
};

// What the provider does with the text it is handed.
enum class Answer { Keep, RowText, Clear };

// Makes a balloon clearly larger than one short word does; oneBalloonAtATime() depends on that
// difference when it compares sizes.
const QString kTable =
    QStringLiteral("<table border=1 bordercolor=black cellspacing=0>"
                   "<tr bgcolor=lightblue><td colspan=2 align=center><b>客户资料</b></td></tr>"
                   "<tr bgcolor=lavender><td>主机名</td><td>www.example-host-name.com</td></tr>"
                   "<tr><td>到期日</td><td>2030-01-01</td></tr>"
                   "<tr><td>备注</td><td>一段足够长的备注文字，让气球明显更宽更高</td></tr>"
                   "</table>");

// Rows count from 0 and the text from 1, so rowText(2) gives 第3行 in bold.
QString rowText(int row) { return QStringLiteral("<b>第%1行</b>").arg(row + 1); }

// A customer grid stand-in: ten named rows in a shown table view.
class Grid {
public:
    Grid()
    {
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_model.setItem(row, 0, new QStandardItem(QStringLiteral("客户%1").arg(row + 1)));
        table.setModel(&m_model);
        table.move(40, 40);
        table.resize(400, 300);
        table.show();
    }

    QWidget* viewport() const { return table.viewport(); }
    // The result is in viewport coordinates, as visualRect() gives them, so it can go straight to
    // moveTo() on the viewport.
    QPoint rowCentre(int row) const { return table.visualRect(m_model.index(row, 0)).center(); }
    bool exposed() { return QTest::qWaitForWindowExposed(&table); }

    // The provider the customer grid uses: the row under the mouse names the text. It
    // records every call, and moves the balloon 40 px lower so tests see the moved position
    // being used.
    BalloonTip::TextProvider provider(Answer answer)
    {
        // The lambda keeps a pointer to this Grid, so the Grid must outlive the balloon that holds
        // the provider. The tests declare the grid before the balloon for that reason: locals are
        // destroyed in reverse order.
        return [this, answer](QWidget* target, QPoint& position, QString& text) {
            calls.append({target, position, text});
            // The position arrives in the table's coordinates, but indexAt() expects the
            // viewport's, which start further in because of the headers. Without the mapping, a
            // lower row than the one under the mouse could be found.
            const QModelIndex index = table.indexAt(table.viewport()->mapFrom(&table, position));
            // Keep leaves the text as it came in, and so does RowText when the position is over no
            // row.
            if (answer == Answer::RowText && index.isValid())
                text = rowText(index.row());
            else if (answer == Answer::Clear)
                text.clear();
            position.ry() += 40;
        };
    }

    QTableView table;
    QList<ProviderCall> calls;

private:
    QStandardItemModel m_model{10, 2};
};

// Delivers a move directly to the widget, in its own coordinates, without moving the real pointer.
// sendEvent() returns only after the event is handled, so a test can check right afterwards that
// an old balloon is gone.
void moveTo(QWidget* widget, const QPoint& position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void leave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Top-left of the balloon just below and at most a few pixels right of the given point: close
// to the pointer, yet not over it.
bool justBelow(const BalloonTip& balloon, const QPoint& globalPointer)
{
    const QPoint topLeft = balloon.balloonWidget()->geometry().topLeft();
    // For a pointer at (100, 200), the top edge may lie from 201 to 224 and the left edge from 92
    // to 108.
    return topLeft.y() > globalPointer.y() && topLeft.y() <= globalPointer.y() + 24
           && qAbs(topLeft.x() - globalPointer.x()) <= 8;
}

// Counts every visible tooltip window of the application, not just the one a test knows of, so a
// second balloon left behind by a change of text would show up. Each match adds 1, as the
// condition converts to 0 or 1.
int visibleBalloons()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->windowType() == Qt::ToolTip;
    return count;
}

} // namespace

// The tests share no state: each builds its own balloon and widgets, so they can run alone or in
// any order.
class TestBalloonTip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restShowsTheProvidersText_data()
    {
        QTest::addColumn<QString>("attached");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("expected");

        QTest::newRow("provider writes the row's text")
            << QString() << Answer::RowText << rowText(2);
        QTest::newRow("attached text the provider keeps")
            << QStringLiteral("<i>客户列表</i>") << Answer::Keep
            << QStringLiteral("<i>客户列表</i>");
        QTest::newRow("provider clears the attached text")
            << QStringLiteral("<i>客户列表</i>") << Answer::Clear << QString();
        QTest::newRow("nothing to say") << QString() << Answer::Keep << QString();
    }

    void restShowsTheProvidersText()
    {
        QFETCH(QString, attached);
        QFETCH(Answer, answer);
        QFETCH(QString, expected);
        Grid grid;
        QVERIFY(grid.exposed());
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(answer));
        balloon.attach(&grid.table, attached);

        const QPoint mouse = grid.rowCentre(2);
        moveTo(grid.viewport(), mouse);
        // The move alone shows nothing; the provider is asked only after the mouse has rested.
        QVERIFY(!balloon.isShown());

        QTRY_COMPARE(grid.calls.size(), 1);
        // The provider is told about the view the program attached, in the view's own
        // coordinates, and starts from the attached text.
        QCOMPARE(grid.calls[0].target, &grid.table);
        QCOMPARE(grid.calls[0].position, grid.viewport()->mapTo(&grid.table, mouse));
        QCOMPARE(grid.calls[0].text, attached);

        // Checked without a retry: once the provider has been called, the balloon must already be
        // up or, with an empty text, stay down.
        QCOMPARE(balloon.isShown(), !expected.isEmpty());
        QCOMPARE(balloon.balloonWidget()->isVisible(), !expected.isEmpty());
        QCOMPARE(balloon.shownText(), expected);
        if (!expected.isEmpty()) {
            // The log holds the position from before the provider's change, so its 40 px are added
            // again here. A balloon placed by the original position would fail.
            const QPoint moved = grid.calls[0].position + QPoint(0, 40);
            QVERIFY(justBelow(balloon, grid.table.mapToGlobal(moved)));
        }
    }

    // A widget without a viewport gets the moves itself, so the position reaches the provider
    // unchanged. This provider leaves the text alone, and the attached text is shown.
    void plainWidgetIsWatchedItself()
    {
        QWidget widget;
        widget.resize(200, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        BalloonTip balloon;
        QPoint seen;
        balloon.setTextProvider([&](QWidget*, QPoint& position, QString&) { seen = position; });
        balloon.attach(&widget, QStringLiteral("按钮说明"));

        moveTo(&widget, QPoint(30, 20));
        QTRY_VERIFY(balloon.isShown());
        QCOMPARE(seen, QPoint(30, 20));
        QCOMPARE(balloon.shownText(), QStringLiteral("按钮说明"));
        QVERIFY(justBelow(balloon, widget.mapToGlobal(QPoint(30, 20))));
    }

    void moveHidesAndRestOverAnotherRowShowsThatRow()
    {
        Grid grid;
        QVERIFY(grid.exposed());
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(Answer::RowText));
        balloon.attach(&grid.table);

        moveTo(grid.viewport(), grid.rowCentre(1));
        QTRY_VERIFY(balloon.isShown());
        QCOMPARE(balloon.shownText(), rowText(1));
        const int firstTop = balloon.balloonWidget()->y();

        // Moving to another row must take the balloon away within the event itself and clear its
        // text, before the next rest begins.
        moveTo(grid.viewport(), grid.rowCentre(5));
        QVERIFY(!balloon.isShown());
        QVERIFY(!balloon.balloonWidget()->isVisible());
        QCOMPARE(balloon.shownText(), QString());

        QTRY_VERIFY(balloon.isShown());
        QCOMPARE(balloon.shownText(), rowText(5));
        // One call for each rest: the first row's and the new row's. Repeated questions during a
        // single rest would raise the count.
        QCOMPARE(grid.calls.size(), 2);
        // Row 5 lies below row 1, so a balloon that kept its first place would fail here.
        QVERIFY(balloon.balloonWidget()->y() > firstTop);
        QCOMPARE(visibleBalloons(), 1);
    }

    void leavingHides_data()
    {
        QTest::addColumn<bool>("restFirst");
        QTest::newRow("balloon up") << true;
        QTest::newRow("still waiting") << false;
    }

    void leavingHides()
    {
        QFETCH(bool, restFirst);
        Grid grid;
        QVERIFY(grid.exposed());
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(Answer::RowText));
        balloon.attach(&grid.table);

        moveTo(grid.viewport(), grid.rowCentre(3));
        if (restFirst)
            QTRY_VERIFY(balloon.isShown());
        // This is 1 when the balloon was up and 0 when the wait was still running; leaving must
        // not add to either.
        const qsizetype callsBefore = grid.calls.size();
        leave(grid.viewport());
        QVERIFY(!balloon.isShown());

        // Well past the rest time: the wait was dropped, not merely the balloon.
        QTest::qWait(2 * BalloonTip::restMilliseconds);
        QVERIFY(!balloon.isShown());
        QCOMPARE(grid.calls.size(), callsBefore);
    }

    void pressAnywhereHides_data()
    {
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("key");
        QTest::newRow("hover balloon, click elsewhere") << false << false;
        QTest::newRow("hover balloon, key") << false << true;
        QTest::newRow("placed balloon, click elsewhere") << true << false;
        QTest::newRow("placed balloon, key") << true << true;
    }

    void pressAnywhereHides()
    {
        QFETCH(bool, placed);
        QFETCH(bool, key);
        Grid grid;
        QPushButton elsewhere(QStringLiteral("别处"));
        // The table covers x from 40 up to 440, so a button at 500 is clear of it and the click
        // lands outside the watched widget.
        elsewhere.move(500, 40);
        elsewhere.show();
        QVERIFY(grid.exposed());
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(Answer::RowText));
        balloon.attach(&grid.table);

        if (placed) {
            balloon.showAt(QPoint(100, 100), kTable);
        } else {
            moveTo(grid.viewport(), grid.rowCentre(0));
            QTRY_VERIFY(balloon.isShown());
        }
        QVERIFY(balloon.isShown());

        // The press ends the balloon but still does what it was meant to do.
        if (key) {
            // Remembered before the key press, so that a changed current row proves the table
            // received the key as well.
            const QModelIndex before = grid.table.currentIndex();
            QTest::keyClick(&grid.table, Qt::Key_Down);
            QVERIFY(grid.table.currentIndex() != before);
        } else {
            // Exactly one click must reach the button: a balloon that swallowed the press would
            // leave 0.
            QSignalSpy clicked(&elsewhere, &QPushButton::clicked);
            QTest::mouseClick(&elsewhere, Qt::LeftButton);
            QCOMPARE(clicked.size(), 1);
        }
        QVERIFY(!balloon.isShown());
        QVERIFY(!balloon.balloonWidget()->isVisible());
        QCOMPARE(balloon.shownText(), QString());
    }

    void showAtShowsAtOnceAndSurvivesMoves()
    {
        Grid grid;
        QVERIFY(grid.exposed());
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(Answer::Keep));
        balloon.attach(&grid.table);

        const QPoint point(120, 90);
        balloon.showAt(point, kTable);
        QVERIFY(balloon.isShown());
        QVERIFY(balloon.balloonWidget()->isVisible());
        QCOMPARE(balloon.shownText(), kTable);
        const QRect geometry = balloon.balloonWidget()->geometry();
        // The horizontal and vertical distances are added: an offset of (2, 2) gives 4 and passes,
        // (3, 2) gives 5 and fails. The point is in screen coordinates, like the window geometry.
        QVERIFY((geometry.topLeft() - point).manhattanLength() <= 4);

        moveTo(grid.viewport(), grid.rowCentre(1));
        moveTo(grid.viewport(), grid.rowCentre(4));
        QVERIFY(balloon.isShown());
        // A rest with nothing to say leaves the asked-for balloon where it was.
        QTRY_COMPARE(grid.calls.size(), 1);
        QVERIFY(balloon.isShown());
        QCOMPARE(balloon.shownText(), kTable);
        QCOMPARE(balloon.balloonWidget()->geometry(), geometry);
    }

    void oneBalloonAtATime()
    {
        Grid grid;
        QVERIFY(grid.exposed());
        BalloonTip balloon;
        balloon.setTextProvider(grid.provider(Answer::RowText));
        balloon.attach(&grid.table);

        balloon.showAt(QPoint(100, 100), kTable);
        const QSize large = balloon.balloonWidget()->size();
        balloon.showAt(QPoint(150, 120), QStringLiteral("短"));
        QCOMPARE(balloon.shownText(), QStringLiteral("短"));
        QVERIFY((balloon.balloonWidget()->pos() - QPoint(150, 120)).manhattanLength() <= 4);
        // Fitted to the new text, not left at the size of the old one.
        const QSize small = balloon.balloonWidget()->size();
        QVERIFY(small.width() < large.width());
        QVERIFY(small.height() < large.height());
        QCOMPARE(visibleBalloons(), 1);

        // A rest with something to say takes the place of the asked-for balloon, and is then
        // a hover balloon that the next move takes away.
        moveTo(grid.viewport(), grid.rowCentre(6));
        // Waits for the text rather than for isShown(), which is already true because of the
        // placed balloon and would pass before the rest is over.
        QTRY_COMPARE(balloon.shownText(), rowText(6));
        QCOMPARE(visibleBalloons(), 1);
        moveTo(grid.viewport(), grid.rowCentre(7));
        QVERIFY(!balloon.isShown());
    }

    void keptOnScreen_data()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QPoint>("point");
        // A balloon with its top-left corner at this point would lie almost wholly off the screen,
        // so it has to be shifted by its own size.
        QTest::newRow("bottom right corner") << screen.bottomRight();
        QTest::newRow("above and left of the screen") << screen.topLeft() - QPoint(50, 50);
    }

    void keptOnScreen()
    {
        QFETCH(QPoint, point);
        BalloonTip balloon;
        // No widget is attached and no provider set: showAt() has to work without either.
        balloon.showAt(point, kTable);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(balloon.balloonWidget()->geometry()),
                 qPrintable(QStringLiteral("balloon %1,%2 %3x%4")
                                .arg(balloon.balloonWidget()->x())
                                .arg(balloon.balloonWidget()->y())
                                .arg(balloon.balloonWidget()->width())
                                .arg(balloon.balloonWidget()->height())));
    }

    void neverTakesFocus()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* table = new QTableView(&window);
        QStandardItemModel model(5, 2);
        table->setModel(&model);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(table);
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Focus has to be settled in the edit first, or the later comparisons would say nothing
        // about the balloon.
        QTRY_COMPARE(QApplication::focusWidget(), edit);

        BalloonTip balloon;
        // With no provider set, the attached text is shown as it is.
        balloon.attach(table, kTable);
        moveTo(table->viewport(), QPoint(20, 20));
        QTRY_VERIFY(balloon.isShown());
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), edit);

        balloon.showAt(QPoint(300, 300), kTable);
        QCOMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), edit);

        // Typing still reaches the edit, and takes the balloon away.
        QTest::keyClicks(edit, QStringLiteral("a"));
        // The key press must do both: put the letter into the edit and end the balloon placed by
        // showAt().
        QCOMPARE(edit->text(), QStringLiteral("a"));
        QVERIFY(!balloon.isShown());
    }
};

QTEST_MAIN(TestBalloonTip)
#include "tst_balloontip.moc"
