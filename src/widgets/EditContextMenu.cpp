/*
 * Runs a line edit's standard menu with its Paste action rewired, finding that action by the
 * shortcut after the tab in its text.
 */
#include "widgets/EditContextMenu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <memory>

bool isPasteAction(const QAction* action)
{
    // The standard menu names no action; its Paste item shows the paste shortcut.
    static const QString shortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    return action->text().endsWith(shortcut);
}

void execContextMenuWithOwnPaste(QLineEdit* edit, const QPoint& globalPosition,
                                 const std::function<void()>& paste)
{
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (isPasteAction(action)) {
            // Drops the edit's own connection first, or one click would run both pastes.
            action->disconnect();
            QObject::connect(action, &QAction::triggered, edit, paste);
        }
    }
    menu->exec(globalPosition);
}
