#pragma once

#include "common/Dialogs.h"

// The real boxes: application-modal, owned by no window, with Chinese button texts regardless
// of which Qt translations happen to be installed.
class QtDialogs : public Dialogs {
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
};
