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
