#pragma once

#include <QDialog>

#include <optional>

class Dialogs;
class QLineEdit;
class RememberKeyBox;

// "修改数据库密码": the old password, the new one twice, and whether this computer remembers
// it. 确定 checks what was typed and says what is wrong in a box, keeping the dialog open with
// everything typed; it closes only on a change that may be made. Without a key in use it is
// "设置数据库密码", the first password of a database about to be made: no old password then.
class PasswordChangeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int shortestPassword = 8;

    PasswordChangeDialog(const std::optional<QString>& keyInUse, bool keyringAvailable,
                         Dialogs& dialogs, QWidget* parent);

    QString newPassword() const;
    bool remember() const;

    void accept() override;

private:
    // What is wrong with the typed passwords and the field to correct, or an empty text.
    QString problem(QLineEdit** field) const;

    const std::optional<QString> m_keyInUse;
    Dialogs& m_dialogs;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new;
    QLineEdit* m_again;
    RememberKeyBox* m_remember;
};
