#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class RememberKeyBox;

// Asks for the password of the database when none of the keys kept on this computer opens it:
// on another computer, when the password is asked at every start, after a change of the
// password or when the keyring forgot it.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    // Why the password is asked for, which the first prompt says.
    enum class Reason {
        NoneKept,    // no key is kept for the file: the start-up login
        KeptRefused, // a kept or preset key no longer opens it
    };

    PasswordDialog(Reason reason, const QString& databaseFile, bool keyringAvailable,
                   QWidget* parent);

    // Before each try: how many are left after this one, 0 on the last.
    void prepareTry(int triesLeftAfterThis, bool previousWasWrong);
    QString password() const;
    bool remember() const;

private:
    const Reason m_reason;
    QLabel* m_prompt;
    QLineEdit* m_password;
    RememberKeyBox* m_remember;
};
