/*
 * Filters the events of one line edit and passes each that could bring in text to the matching
 * virtual method, whose answer decides whether the edit still gets it.
 */
#include "widgets/LineEditFilter.h"

#include "widgets/EditContextMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>

LineEditFilter::LineEditFilter(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    m_edit->installEventFilter(this);
}

bool LineEditFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tested before the text, as the shortcut can carry a control character that would
        // otherwise count as typing.
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        const QString text = key->text();
        // Backspace and Return carry text too and so do reach filterTyped(), which must let them
        // through for them to work.
        if (text.isEmpty() || key->key() == Qt::Key_Delete)
            return false;
        return filterTyped(text);
    }
    case QEvent::InputMethod:
        return filterInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::ContextMenu:
        execContextMenuWithOwnPaste(m_edit, static_cast<QContextMenuEvent*>(event)->globalPos(),
                                    [this] { paste(); });
        return true;
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
               && filterMiddleButton();
    case QEvent::Drop:
        return filterDrop(static_cast<QDropEvent*>(event));
    default:
        return false;
    }
}
