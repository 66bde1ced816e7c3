#include "safety/RememberKeyBox.h"

#include "common/Dialogs.h"
#include "os/KeyStore.h"

RememberKeyBox::RememberKeyBox(bool keyringAvailable, QWidget* parent)
    : QCheckBox(QStringLiteral("在此电脑上记住密码"), parent)
{
    setObjectName(QStringLiteral("记住密码选择框"));
    setEnabled(keyringAvailable);
    setToolTip(keyringAvailable
                   ? QStringLiteral("密码存入系统的密钥环，不写入任何文件；下次启动时不再询问")
                   : QStringLiteral("这台电脑没有可用的密钥环服务，每次启动时都要输入密码"));
}

void keepKeyAsChosen(KeyStore& keys, Dialogs& dialogs, const QString& file, const QString& key,
                     bool remember)
{
    const bool kept = remember ? keys.store(file, key) : keys.forget(file);
    if (!kept && remember)
        dialogs.error(QStringLiteral("密码没能存入这台电脑的密钥环，下次启动时会询问密码。"));
}
