#pragma once

#include <QCheckBox>

// "在此电脑上记住密码": ticked, the database password goes into the system's keyring and the
// program opens without asking. Without a keyring on this computer it cannot be ticked, and
// says why.
class RememberKeyBox : public QCheckBox {
    Q_OBJECT

public:
    RememberKeyBox(bool keyringAvailable, QWidget* parent);
};

class Dialogs;
class KeyStore;

// Carries out the box's choice for the key that opens `file`: the keyring keeps it, or keeps
// none (one it kept before is stale). A key it could not keep is said in a box.
void keepKeyAsChosen(KeyStore& keys, Dialogs& dialogs, const QString& file, const QString& key,
                     bool remember);
