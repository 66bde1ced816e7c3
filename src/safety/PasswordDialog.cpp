#include "safety/PasswordDialog.h"

#include "safety/RememberKeyBox.h"
#include "widgets/DialogButtons.h"
#include "widgets/PlainText.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(Reason reason, const QString& file, bool keyringAvailable,
                               QWidget* parent)
    : QDialog(parent), m_reason(reason), m_prompt(new QLabel(this)), m_password(new QLineEdit(this))
{
    const bool backup = reason == Reason::OlderBackup;
    setObjectName(backup ? QStringLiteral("输入备份密码") : QStringLiteral("输入数据库密码"));
    setWindowTitle(backup ? QStringLiteral("输入备份的密码") : QStringLiteral("输入数据库密码"));
    // A folder's name is the user's, not markup.
    auto* fileLabel = plainLabel(this);
    fileLabel->setText((backup ? QStringLiteral("备份文件：%1") : QStringLiteral("数据库文件：%1"))
                           .arg(QDir::toNativeSeparators(file)));
    fileLabel->setWordWrap(true);
    m_prompt->setObjectName(QStringLiteral("密码提示标签"));
    m_prompt->setWordWrap(true);
    m_password->setObjectName(QStringLiteral("密码编辑框"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(260);

    QHBoxLayout* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addWidget(m_prompt);
    layout->addWidget(m_password);
    if (!backup) {
        m_remember = new RememberKeyBox(keyringAvailable, this);
        layout->addWidget(m_remember);
    }
    layout->addLayout(buttons);
}

void PasswordDialog::prepareTry(int triesLeftAfterThis, bool previousWasWrong)
{
    QString prompt;
    if (previousWasWrong)
        prompt = QStringLiteral("密码不正确，请重新输入。");
    else if (m_reason == Reason::NoneKept)
        prompt = QStringLiteral("请输入数据库密码。");
    else if (m_reason == Reason::KeptRefused)
        prompt = QStringLiteral("现有的密码打不开数据库，请输入数据库密码。");
    else
        prompt = QStringLiteral("这份备份不是用现在的密码加密的（多半是修改密码之前的备份）。"
                                "请输入做这份备份时的数据库密码。");
    if (triesLeftAfterThis == 0)
        prompt += QStringLiteral("这是最后一次机会。");
    m_prompt->setText(prompt);
    m_password->clear();
    m_password->setFocus();
}

QString PasswordDialog::password() const { return m_password->text(); }

bool PasswordDialog::remember() const { return m_remember && m_remember->isChecked(); }
