#pragma once

#include <QObject>

class QLineEdit;

// Keeps what the user puts into a price or cost box to the digits 0 to 9 and the minus sign.
// Typed characters outside them are dropped and control keys pass; text that arrives whole
// (a paste by key, context menu or middle button, a drop, an input method) keeps only its
// digits and minus signs, so no way of entering text gets round the rule. Text the program
// writes itself (a stored price such as 12.50) is left as it is.
class PriceCharFilter : public QObject {
    Q_OBJECT

public:
    explicit PriceCharFilter(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the edit handle text that needs no filtering; otherwise inserts the allowed part
    // at the cursor and reports the event as handled.
    bool insertAllowed(const QString& text);
    void pasteAllowed();

    QLineEdit* m_edit;
};
