#include "UserInput.h"

#include "widgets/EditContextMenu.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace userInput {

void type(QWidget* box, const QString& text)
{
    box->setFocus();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

void retype(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    type(box, text);
}

void pasteFromContextMenu(QWidget* box)
{
    // The menu runs a loop of its own: the item is chosen from inside it.
    QTimer::singleShot(0, box, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (isPasteAction(action))
                action->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box, &event);
}

void clickToolbarEntry(QToolBar* toolbar, QAction* entry)
{
    QWidget* button = toolbar->widgetForAction(entry);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

static QPoint rowCentre(GridControl* grid, int row)
{
    return grid->visualRect(grid->model()->index(row - 1, 1)).center();
}

void clickRow(GridControl* grid, int row, Qt::MouseButton button)
{
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, rowCentre(grid, row));
}

void doubleClickRow(GridControl* grid, int row)
{
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(grid, row));
}

namespace {

void chooseFromOpenMenu(QMenu* menu, const QString& item)
{
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction* a) { return a->text() == item; });
    QVERIFY(found != actions.end());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(*found).center());
    QTRY_VERIFY(!menu->isVisible());
}

} // namespace

void chooseFromRowMenu(GridControl* grid, int row, QMenu* menu, const QString& item)
{
    clickRow(grid, row, Qt::RightButton);
    chooseFromOpenMenu(menu, item);
}

void chooseFromButtonMenu(QWidget* button, QMenu* menu, const QString& item)
{
    QTest::mouseClick(button, Qt::LeftButton);
    chooseFromOpenMenu(menu, item);
}

QStringList rowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

QStringList gridRowTexts(const GridControl* grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts << grid->cellText(row, column);
    return texts;
}

} // namespace userInput
