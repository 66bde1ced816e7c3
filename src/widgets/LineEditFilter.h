#pragma once

#include <QObject>

class QDropEvent;
class QInputMethodEvent;
class QLineEdit;

// Watches every way text gets into one edit box: a typed key, the paste shortcut, the context
// menu's Paste item, an input method, the middle button and a drop. The events are told apart
// here once, so no filtering box can forget one of the ways in; a subclass only decides what
// passes and what a paste does.
class LineEditFilter : public QObject {
    Q_OBJECT

protected:
    // Installs itself on the edit, which owns it.
    explicit LineEditFilter(QLineEdit* edit);

    QLineEdit* edit() const { return m_edit; }

    // Each returns true when it has dealt with the event, which the edit then never sees.
    // A key that types text; Delete and the movement keys type nothing and are not offered.
    virtual bool filterTyped(const QString& text) = 0;
    virtual bool filterInputMethod(QInputMethodEvent* input) = 0;
    // A middle-button release, which pastes the selection where the system keeps one.
    virtual bool filterMiddleButton() = 0;
    virtual bool filterDrop(QDropEvent* drop) = 0;
    // The paste shortcut or the context menu's Paste item, which would otherwise paste the
    // clipboard as it stands.
    virtual void paste() = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) final;

    QLineEdit* m_edit;
};
