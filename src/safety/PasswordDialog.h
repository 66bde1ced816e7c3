#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class RememberKeyBox;

// Asks for the password of the database when the key the program has does not open it: after a
// change of the password, on another computer, or when the keyring forgot it.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const QString& databaseFile, bool keyringAvailable, QWidget* parent);

    // Before each try: how many are left after this one, 0 on the last.
    void prepareTry(int triesLeftAfterThis, bool previousWasWrong);
    QString password() const;
    bool remember() const;

private:
    QLabel* m_prompt;
    QLineEdit* m_password;
    RememberKeyBox* m_remember;
};
