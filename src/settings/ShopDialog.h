#pragma once

#include "os/ShopSettings.h"

#include <QDialog>

class QLineEdit;

// 店铺信息: the shop's name and contact as receipts and notices print them.
class ShopDialog : public QDialog {
    Q_OBJECT

public:
    ShopDialog(const ShopSettings& shop, QWidget* parent);

    ShopSettings shop() const;

private:
    QLineEdit* m_name;
    QLineEdit* m_contact;
};
