#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Every message box the program shows goes through this seam, so that tests can answer boxes
// without a person and production code never builds a QMessageBox by hand.
//
// The public calls fix each form's title rules in one place; implementations only receive the
// title the user will actually see, which is also what a test double records. A call that takes
// a title takes it first.
class Dialogs {
public:
    // A place to save a file and which of the offered kinds of file the user picked.
    struct SavePlace {
        QString path;
        int filter = 0; // index into the filters offered
    };

    virtual ~Dialogs() = default;

    // Information icon, OK, title "信息：".
    void information(const QString& text);
    // Information icon, OK. An empty title becomes "信息：".
    void information(const QString& title, const QString& text);
    // Question icon, Yes and No; true only for Yes. Used before leaving the program.
    bool question(const QString& title, const QString& text);
    // Question icon, OK and Cancel, title "提示"; true only for OK. Used before deleting.
    bool confirm(const QString& text);
    // The one message of a read the user started that the database could not answer
    // (information icon, title "信息：").
    void readError();
    // Error icon, OK, title "错误".
    void error(const QString& text);
    // OK and no icon.
    void plain(const QString& title, const QString& text);
    // One line edit holding initialText, wholly selected so typing replaces it;
    // nullopt when the user cancels.
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& initialText);
    // Warning icon and one button per choice, in the order given, for a decision that neither
    // Yes/No nor OK/Cancel can name. The index of the choice made; nullopt when the box closed
    // without one.
    std::optional<int> choose(const QString& title, const QString& text,
                              const QStringList& choices);
    // Where to save a file: the path the user chose, starting at suggestedPath and offering
    // files of each filter ("CSV 文件 (*.csv)"), the one at selectedFilter picked; nullopt when
    // the user cancels.
    std::optional<SavePlace> chooseSaveFile(const QString& title, const QString& suggestedPath,
                                            const QStringList& filters, int selectedFilter = 0);

    // Which existing file to open: the path the user chose, starting in startFolder and offering
    // files of the filter; nullopt when the user cancels.
    std::optional<QString> chooseOpenFile(const QString& title, const QString& startFolder,
                                          const QString& filter);

protected:
    virtual void showInformation(const QString& title, const QString& text) = 0;
    virtual bool askQuestion(const QString& title, const QString& text) = 0;
    virtual bool askConfirm(const QString& title, const QString& text) = 0;
    virtual void showError(const QString& title, const QString& text) = 0;
    virtual void showPlain(const QString& title, const QString& text) = 0;
    virtual std::optional<QString> askInput(const QString& title, const QString& prompt,
                                            const QString& initialText) = 0;
    virtual std::optional<int> askChoice(const QString& title, const QString& text,
                                         const QStringList& choices) = 0;
    virtual std::optional<SavePlace> askSaveFile(const QString& title, const QString& suggestedPath,
                                                 const QStringList& filters,
                                                 int selectedFilter) = 0;
    virtual std::optional<QString> askOpenFile(const QString& title, const QString& startFolder,
                                               const QString& filter) = 0;
};
