#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class GridControl;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QWidget;

// What a person does with the mouse and the keyboard, for the GUI tests.
namespace userInput {

// Types into the box: ASCII through key presses, everything else as an input method commits
// it (QTest::keyClicks cannot type Chinese).
void type(QWidget* box, const QString& text);
// Selects everything in the box and types over it.
void retype(QWidget* box, const QString& text);
// Opens the box's context menu and chooses its Paste item.
void pasteFromContextMenu(QWidget* box);
void clickToolbarEntry(QToolBar* toolbar, QAction* entry);
// A press and release on a grid row (row 0 is the header), or a double click.
void clickRow(GridControl* grid, int row, Qt::MouseButton button = Qt::LeftButton);
void doubleClickRow(GridControl* grid, int row);
// Right-clicks the grid row, waits for the menu and clicks the item with that text.
void chooseFromRowMenu(GridControl* grid, int row, QMenu* menu, const QString& item);

// Clicks the button, waits for the menu it opens and clicks the item with that text.
void chooseFromButtonMenu(QWidget* button, QMenu* menu, const QString& item);

// The cell texts of one row of a list view.
QStringList rowTexts(const QTreeWidget* list, int row);
// The texts of grid row cells from column 0 to the last.
QStringList gridRowTexts(const GridControl* grid, int row);

} // namespace userInput
