#pragma once

#include "common/Dialogs.h"

#include <QSet>

// Passes every box on to the boxes the user sees, except that while start-up is running a
// message whose text has already been shown is not shown again: start-up reads several views
// from one database, and a damaged file must not greet the user with the same message for each.
class StartUpDialogs : public Dialogs {
public:
    explicit StartUpDialogs(Dialogs& shown) : m_shown(shown) {}

    void beginStartUp() { m_startingUp = true; }
    void endStartUp();

protected:
    void showInformation(const QString& title, const QString& text) override;
    bool askQuestion(const QString& title, const QString& text) override;
    bool askConfirm(const QString& title, const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    void showPlain(const QString& title, const QString& text) override;
    std::optional<QString> askInput(const QString& title, const QString& prompt,
                                    const QString& initialText) override;
    std::optional<int> askChoice(const QString& title, const QString& text,
                                 const QStringList& choices) override;
    std::optional<SavePlace> askSaveFile(const QString& title, const QString& suggestedPath,
                                         const QStringList& filters, int selectedFilter) override;
    std::optional<QString> askOpenFile(const QString& title, const QString& startFolder,
                                       const QString& filter) override;

private:
    // Whether the message is a repeat to be left out; remembers it otherwise.
    bool repeated(const QString& text);

    Dialogs& m_shown;
    bool m_startingUp = false;
    QSet<QString> m_messages;
};
