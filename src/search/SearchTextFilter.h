#pragma once

#include "widgets/LineEditFilter.h"

class QComboBox;

// Keeps the search text to what the chosen field can match: while the field is 编号 only the
// digits 0 to 9 can be typed, and a paste of any kind (Ctrl+V, Shift+Insert, the context
// menu, the middle button, a drop) empties the text instead of pasting.
class SearchTextFilter : public LineEditFilter {
    Q_OBJECT

public:
    SearchTextFilter(QLineEdit* edit, QComboBox* field);

private:
    bool filterTyped(const QString& text) override;
    bool filterInputMethod(QInputMethodEvent* input) override;
    bool filterMiddleButton() override;
    bool filterDrop(QDropEvent* drop) override;
    void paste() override;

    // The character filter: the character to accept it, 0 to reject it.
    char16_t filterSearchChar(char16_t character) const;
    bool numberFieldChosen() const;

    QComboBox* m_field;
};
