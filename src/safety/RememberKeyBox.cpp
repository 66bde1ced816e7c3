#include "safety/RememberKeyBox.h"

RememberKeyBox::RememberKeyBox(bool keyringAvailable, QWidget* parent)
    : QCheckBox(QStringLiteral("在此电脑上记住密码"), parent)
{
    setObjectName(QStringLiteral("记住密码选择框"));
    setEnabled(keyringAvailable);
    setToolTip(keyringAvailable
                   ? QStringLiteral("密码存入系统的密钥环，不写入任何文件；下次启动时不再询问")
                   : QStringLiteral("这台电脑没有可用的密钥环服务，每次启动时都要输入密码"));
}
