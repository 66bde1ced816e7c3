/*
 * Decides for each way into the search box whether the text gets in, asking at that moment which
 * field is chosen. A hook that returns true refuses the input.
 */
#include "search/SearchTextFilter.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace {

constexpr char16_t backspace = 8;
constexpr char16_t enter = 13;
constexpr int numberField = 0; // 编号

// Only the ASCII digits pass; a full-width digit from an input method does not.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

SearchTextFilter::SearchTextFilter(QLineEdit* edit, QComboBox* field)
    : LineEditFilter(edit), m_field(field)
{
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

void SearchTextFilter::paste()
{
    // A number cannot be trusted to arrive whole from the clipboard: the text starts over.
    if (numberFieldChosen())
        edit()->clear();
    else
        edit()->paste();
}

// Only the first character is judged, and the text must not be empty. With the number field
// chosen, "5" gives false and "a" gives true.
bool SearchTextFilter::filterTyped(const QString& text)
{
    return filterSearchChar(text.front().unicode()) == 0;
}

// One wrong character refuses the whole commit, as with "12a"; an empty commit passes.
bool SearchTextFilter::filterInputMethod(QInputMethodEvent* input)
{
    const QString committed = input->commitString();
    return numberFieldChosen() && std::any_of(committed.begin(), committed.end(), [](QChar c) {
               return !isDigit(c.unicode());
           });
}

bool SearchTextFilter::filterMiddleButton()
{
    if (numberFieldChosen()) {
        edit()->clear();
        return true;
    }
    return false;
}

bool SearchTextFilter::filterDrop(QDropEvent*)
{
    if (numberFieldChosen()) {
        edit()->clear();
        return true;
    }
    return false;
}
