#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class RememberKeyBox;

// Asks for a password that the program does not have. At start-up it is the database's, when
// none of the keys kept on this computer opens the file: on another computer, when the password
// is asked at every start, after a change of the password or when the keyring forgot it. In the
// restore window it is the one a backup was made with before the password was changed.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    // Why the password is asked for, which the first prompt says.
    enum class Reason {
        NoneKept,    // the database, with no key kept for it: the start-up login
        KeptRefused, // the database, whose kept or preset key no longer opens it
        OlderBackup, // a backup that the database's key does not open; nothing is remembered
    };

    // Only the database's password can be remembered in the keyring.
    PasswordDialog(Reason reason, const QString& file, bool keyringAvailable, QWidget* parent);

    // Before each try: how many are left after this one, 0 on the last.
    void prepareTry(int triesLeftAfterThis, bool previousWasWrong);
    QString password() const;
    bool remember() const;

private:
    const Reason m_reason;
    QLabel* m_prompt;
    QLineEdit* m_password;
    RememberKeyBox* m_remember = nullptr;
};
