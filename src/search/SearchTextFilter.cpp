#include "search/SearchTextFilter.h"

#include "widgets/EditContextMenu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr char16_t backspace = 8;
constexpr char16_t enter = 13;
constexpr int numberField = 0; // 编号

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

SearchTextFilter::SearchTextFilter(QLineEdit* edit, QComboBox* field)
    : QObject(edit), m_edit(edit), m_field(field)
{
    m_edit->installEventFilter(this);
}

bool SearchTextFilter::numberFieldChosen() const { return m_field->currentIndex() == numberField; }

char16_t SearchTextFilter::filterSearchChar(char16_t character) const
{
    if (character == enter || character == backspace)
        return character;
    if (numberFieldChosen() && !isDigit(character))
        return 0;
    return character;
}

void SearchTextFilter::pasteIntoSearchText()
{
    // A number cannot be trusted to arrive whole from the clipboard: the text starts over.
    if (numberFieldChosen())
        m_edit->clear();
    else
        m_edit->paste();
}

bool SearchTextFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteIntoSearchText();
            return true;
        }
        // Delete and the movement keys edit the text but type no character.
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Delete)
            return false;
        return filterSearchChar(text.front().unicode()) == 0;
    }
    case QEvent::InputMethod: {
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        return numberFieldChosen() && std::any_of(committed.begin(), committed.end(), [](QChar c) {
                   return !isDigit(c.unicode());
               });
    }
    case QEvent::ContextMenu:
        execContextMenuWithOwnPaste(m_edit, static_cast<QContextMenuEvent*>(event)->globalPos(),
                                    [this] { pasteIntoSearchText(); });
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && numberFieldChosen()) {
            m_edit->clear();
            return true;
        }
        return false;
    case QEvent::Drop:
        if (numberFieldChosen()) {
            m_edit->clear();
            return true;
        }
        return false;
    default:
        return false;
    }
}
