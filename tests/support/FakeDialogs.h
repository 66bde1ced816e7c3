#pragma once

#include "common/Dialogs.h"

#include <QList>
#include <QStringList>

// Stands in for the real boxes. A test queues the answers it expects to give, in order, before
// acting; every box shown is recorded. A box nobody queued an answer for is a failure and gets
// the harmless answer (No, Cancel, nothing typed), so an unexpected box never approves anything.
//
// Check in cleanup(), where a missed or extra box shows up even if the test body passed:
//     QVERIFY2(m_dialogs.allAnswered(), qPrintable(m_dialogs.failureReport()));
class FakeDialogs : public Dialogs {
public:
    enum class Form {
        Information,
        Question,
        Confirm,
        Error,
        Plain,
        Input,
        Choice,
        SaveFile,
        OpenFile
    };

    struct Box {
        Form form;
        QString title;
        QString text;        // for Input, the prompt
        QString initialText; // Input only
        QStringList choices; // Choice only; for SaveFile, the suggested path, then the filters
    };

    void expectQuestion(bool yes);
    void expectConfirm(bool ok);
    void expectInput(std::optional<QString> typed);
    // The index of the choice to make, or nullopt to close the box without one.
    void expectChoice(std::optional<int> index);
    // The path the user picks in a save dialog, or nullopt to cancel it, and the index of the
    // kind of file picked from the filters offered; nullopt leaves the kind the dialog picked.
    void expectSaveFile(std::optional<QString> path, std::optional<int> filter = std::nullopt);
    // The file the user picks in an open dialog, or nullopt to cancel it.
    void expectOpenFile(std::optional<QString> path);

    const QList<Box>& boxes() const { return m_boxes; }
    // Unexpected boxes so far, plus one line for each queued answer still unused.
    QStringList failures() const;
    bool allAnswered() const { return failures().isEmpty(); }
    QString failureReport() const { return failures().join(QLatin1Char('\n')); }
    void clear();

    static QString formName(Form form);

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
    struct Answer {
        Form form;
        bool accept = false;
        std::optional<QString> typed;
        std::optional<int> choice;
    };

    // Records the box and hands out the next queued answer if it is for this form.
    std::optional<Answer> take(const Box& box);
    static QString describe(const Answer& answer);

    QList<Box> m_boxes;
    QList<Answer> m_answers;
    QStringList m_unexpected;
};
