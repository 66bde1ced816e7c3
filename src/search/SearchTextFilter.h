#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;

// Keeps the search text to what the chosen field can match: while the field is 编号 only the
// digits 0 to 9 can be typed, and a paste of any kind (Ctrl+V, Shift+Insert, the context
// menu, the middle button, a drop) empties the text instead of pasting.
class SearchTextFilter : public QObject {
    Q_OBJECT

public:
    SearchTextFilter(QLineEdit* edit, QComboBox* field);

    // The character filter: the character to accept it, 0 to reject it.
    char16_t filterSearchChar(char16_t character) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool numberFieldChosen() const;
    void pasteIntoSearchText();

    QLineEdit* m_edit;
    QComboBox* m_field;
};
