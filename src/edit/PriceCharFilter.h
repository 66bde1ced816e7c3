#pragma once

#include "widgets/LineEditFilter.h"

// Keeps what the user puts into a price or cost box to the digits 0 to 9 and the minus sign.
// Typed characters outside them are dropped and control keys pass; text that arrives whole
// (a paste by key, context menu or middle button, a drop, an input method) keeps only its
// digits and minus signs, so no way of entering text gets round the rule. Text the program
// writes itself (a stored price such as 12.50) is left as it is.
class PriceCharFilter : public LineEditFilter {
    Q_OBJECT

public:
    explicit PriceCharFilter(QLineEdit* edit);

private:
    bool filterTyped(const QString& text) override;
    bool filterInputMethod(QInputMethodEvent* input) override;
    bool filterMiddleButton() override;
    bool filterDrop(QDropEvent* drop) override;
    void paste() override;

    // Lets the edit handle text that needs no filtering; otherwise inserts the allowed part
    // at the cursor and reports the event as handled.
    bool insertAllowed(const QString& text);
};
