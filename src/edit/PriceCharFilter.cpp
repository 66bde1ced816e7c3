#include "edit/PriceCharFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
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

PriceCharFilter::PriceCharFilter(QLineEdit* edit) : LineEditFilter(edit) {}

bool PriceCharFilter::insertAllowed(const QString& text)
{
    const QString allowed = allowedPart(text);
    if (allowed == text)
        return false;
    edit()->insert(allowed);
    return true;
}

void PriceCharFilter::paste()
{
    if (!edit()->isReadOnly())
        edit()->insert(allowedPart(QGuiApplication::clipboard()->text()));
}

bool PriceCharFilter::filterTyped(const QString& text)
{
    // Backspace, Enter and the Ctrl combinations arrive as control characters.
    if (isControl(text.front()))
        return false;
    return insertAllowed(text);
}

bool PriceCharFilter::filterInputMethod(QInputMethodEvent* input)
{
    const QString allowed = allowedPart(input->commitString());
    if (allowed == input->commitString())
        return false;
    // The composition in progress stays as the input method shows it; only what it
    // commits is filtered.
    QInputMethodEvent filtered(input->preeditString(), input->attributes());
    filtered.setCommitString(allowed, input->replacementStart(), input->replacementLength());
    QCoreApplication::sendEvent(edit(), &filtered);
    return true;
}

bool PriceCharFilter::filterMiddleButton()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || edit()->isReadOnly())
        return false;
    const QString selection = clipboard->text(QClipboard::Selection);
    if (allowedPart(selection) == selection)
        return false;
    edit()->deselect();
    return insertAllowed(selection);
}

bool PriceCharFilter::filterDrop(QDropEvent* drop)
{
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
    QCoreApplication::sendEvent(edit(), &filtered);
    drop->setDropAction(Qt::CopyAction);
    drop->setAccepted(filtered.isAccepted());
    return true;
}
