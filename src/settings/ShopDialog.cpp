/*
 * Builds a small form prefilled with the given shop settings and hands back what its two fields
 * hold. The dialog stores nothing itself: the caller reads shop() after acceptance and does the
 * saving.
 */
#include "settings/ShopDialog.h"

#include "widgets/DialogButtons.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ShopDialog::ShopDialog(const ShopSettings& shop, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(shop.name, this)),
      m_contact(new QLineEdit(shop.contact, this))
{
    setObjectName(QStringLiteral("店铺信息对话框"));
    setWindowTitle(QStringLiteral("店铺信息"));
    m_name->setObjectName(QStringLiteral("店铺名称编辑框"));
    m_contact->setObjectName(QStringLiteral("店铺联系方式编辑框"));
    m_name->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("收据和续费通知单上印的店铺名称和联系方式（电话、QQ、地址等），"
                                  "不填的不印。"),
                   this));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("店铺名称："), m_name);
    fields->addRow(QStringLiteral("联系方式："), m_contact);
    layout->addLayout(fields);
    layout->addLayout(okCancelButtons(this));
}

ShopSettings ShopDialog::shop() const
{
    // Trimming makes a field of blanks come back empty, which the label above the fields promises
    // is not printed.
    return ShopSettings{m_name->text().trimmed(), m_contact->text().trimmed()};
}
