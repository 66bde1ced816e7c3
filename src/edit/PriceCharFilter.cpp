#include "edit/PriceCharFilter.h"

#include "widgets/EditContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace {

bool isAllowed(QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// The allowed characters of text, in order.
QString allowedPart(const QString& text)
{
    QString allowed;
    std::copy_if(text.begin(), text.end(), std::back_inserter(allowed), isAllowed);
    return allowed;
}

} // namespace

PriceCharFilter::PriceCharFilter(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    m_edit->installEventFilter(this);
}

bool PriceCharFilter::insertAllowed(const QString& text)
{
    const QString allowed = allowedPart(text);
    if (allowed == text)
        return false;
    m_edit->insert(allowed);
    return true;
}

void PriceCharFilter::pasteAllowed()
{
    if (!m_edit->isReadOnly())
        m_edit->insert(allowedPart(QGuiApplication::clipboard()->text()));
}

bool PriceCharFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteAllowed();
            return true;
        }
        // Delete and the movement keys type nothing; backspace, Enter and the Ctrl
        // combinations arrive as control characters.
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Delete || isControl(text.front()))
            return false;
        return insertAllowed(text);
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString allowed = allowedPart(input->commitString());
        if (allowed == input->commitString())
            return false;
        // The composition in progress stays as the input method shows it; only what it
        // commits is filtered.
        QInputMethodEvent filtered(input->preeditString(), input->attributes());
        filtered.setCommitString(allowed, input->replacementStart(), input->replacementLength());
        QCoreApplication::sendEvent(m_edit, &filtered);
        return true;
    }
    case QEvent::ContextMenu:
        execContextMenuWithOwnPaste(m_edit, static_cast<QContextMenuEvent*>(event)->globalPos(),
                                    [this] { pasteAllowed(); });
        return true;
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system keeps one.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton
            || !clipboard->supportsSelection() || m_edit->isReadOnly())
            return false;
        const QString selection = clipboard->text(QClipboard::Selection);
        if (allowedPart(selection) == selection)
            return false;
        m_edit->deselect();
        return insertAllowed(selection);
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString text = drop->mimeData()->text();
        const QString allowed = allowedPart(text);
        if (!drop->mimeData()->hasText() || allowed == text)
            return false;
        // Dropped as a copy of the allowed part, so a drag from this box never loses the
        // characters it leaves behind.
        QMimeData filteredData;
        filteredData.setText(allowed);
        QDropEvent filtered(drop->position(), Qt::CopyAction, &filteredData, drop->buttons(),
                            drop->modifiers());
        QCoreApplication::sendEvent(m_edit, &filtered);
        drop->setDropAction(Qt::CopyAction);
        drop->setAccepted(filtered.isAccepted());
        return true;
    }
    default:
        return false;
    }
}
