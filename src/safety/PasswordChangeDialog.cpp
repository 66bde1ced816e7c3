#include "safety/PasswordChangeDialog.h"

#include "common/Dialogs.h"
#include "os/Configuration.h"
#include "safety/RememberKeyBox.h"
#include "widgets/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PasswordChangeDialog::PasswordChangeDialog(const std::optional<QString>& keyInUse,
                                           bool keyringAvailable, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_keyInUse(keyInUse), m_dialogs(dialogs),
      m_remember(new RememberKeyBox(keyringAvailable, this))
{
    const QString title =
        keyInUse ? QStringLiteral("修改数据库密码") : QStringLiteral("设置数据库密码");
    setObjectName(title);
    setWindowTitle(title);
    auto* fields = new QFormLayout;
    const auto field = [this, fields](const QString& name, const QString& label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(220);
        fields->addRow(label, edit);
        return edit;
    };
    if (keyInUse)
        m_old = field(QStringLiteral("原密码编辑框"), QStringLiteral("原密码："));
    m_new = field(QStringLiteral("新密码编辑框"), QStringLiteral("新密码："));
    m_again = field(QStringLiteral("确认新密码编辑框"), QStringLiteral("再输入一次："));

    const QString note =
        keyInUse
            ? QStringLiteral("新密码至少 %1 个字符。修改前墨鸢会先备份数据库（用原密码加密）。\n"
                             "请记好新密码：忘记了它，就再也打不开数据库和以后的备份。")
            : QStringLiteral("墨鸢将新建数据库 okdata.db，并用这个密码加密它和它的备份。\n"
                             "密码至少 %1 个字符。请记好它：忘记了它，就再也打不开数据库。");
    auto* noteLabel = new QLabel(note.arg(shortestPassword), this);
    noteLabel->setObjectName(QStringLiteral("修改密码说明标签"));

    QHBoxLayout* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_remember);
    layout->addWidget(noteLabel);
    layout->addLayout(buttons);
}

QString PasswordChangeDialog::newPassword() const { return m_new->text(); }

bool PasswordChangeDialog::remember() const { return m_remember->isChecked(); }

void PasswordChangeDialog::accept()
{
    QLineEdit* field = nullptr;
    const QString message = problem(&field);
    if (message.isEmpty()) {
        QDialog::accept();
        return;
    }
    m_dialogs.error(message);
    field->setFocus();
    field->selectAll();
}

QString PasswordChangeDialog::problem(QLineEdit** field) const
{
    if (m_keyInUse) {
        *field = m_old;
        if (m_old->text() != *m_keyInUse)
            return QStringLiteral("原密码不正确。");
    }
    *field = m_new;
    if (m_new->text().size() < shortestPassword)
        return QStringLiteral("新密码至少要有 %1 个字符。").arg(shortestPassword);
    if (m_keyInUse && m_new->text() == *m_keyInUse)
        return QStringLiteral("新密码与原密码相同，请换一个。");
    // Every copy of the program holds that key: a file under it opens anywhere.
    if (m_new->text() == Configuration::defaultPassword())
        return QStringLiteral("这是每一份墨鸢都带有的出厂密码，请换一个。");
    *field = m_again;
    if (m_again->text() != m_new->text())
        return QStringLiteral("两次输入的新密码不一致。");
    return QString();
}
