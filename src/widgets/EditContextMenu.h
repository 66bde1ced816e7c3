#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QLineEdit;

// The Paste item of an edit box's standard context menu.
bool isPasteAction(const QAction* action);

// Shows the edit box's standard context menu at globalPosition until it closes; its Paste item
// runs paste instead of pasting the clipboard as it stands. For boxes that filter what they
// take in, so the menu is no way round the filter.
void execContextMenuWithOwnPaste(QLineEdit* edit, const QPoint& globalPosition,
                                 const std::function<void()>& paste);
