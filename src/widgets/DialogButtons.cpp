/*
 * Builds push buttons owned by the widget passed in, and centres a dialog from its fitted size.
 */
#include "widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

QHBoxLayout* okCancelButtons(QDialog* dialog)
{
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Created without a parent, so the caller has to add the row to a layout of the dialog.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

void centreOnScreen(QDialog* dialog, const QWidget* window)
{
    // Fitted first, because the move depends on the size: at 400 by 300, rect().center() is (199,
    // 149).
    dialog->adjustSize();
    dialog->move(window->screen()->availableGeometry().center() - dialog->rect().center());
}

QPushButton* commandButton(QWidget* parent, const char* name, const char* text)
{
    auto* result = new QPushButton(QString::fromUtf8(text), parent);
    result->setObjectName(QString::fromUtf8(name));
    // Qt turns this on by itself for buttons inside a QDialog.
    result->setAutoDefault(false);
    return result;
}
