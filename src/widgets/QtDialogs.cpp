#include "widgets/QtDialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("确定");
    case QMessageBox::Cancel:
        return QStringLiteral("取消");
    case QMessageBox::Yes:
        return QStringLiteral("是(&Y)");
    case QMessageBox::No:
        return QStringLiteral("否(&N)");
    default:
        return QString();
    }
}

// What every box of the program shares: it blocks the whole program, and its text is shown as
// it stands. Texts quote stored and typed values (host names, category names, a driver's
// message), and Qt would otherwise take one that looks like markup for rich text: a link in it
// opens a local file when clicked, an image tag makes the box read whatever file it names.
void prepare(QMessageBox& box)
{
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
}

// Shows one box and says which button closed it. Escape and the window's close button count as
// `escape`, so a dismissed Yes/No or OK/Cancel box never reads as consent.
QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, title, text, buttons);
    prepare(box);
    for (QAbstractButton* button : box.buttons())
        button->setText(buttonText(box.standardButton(button)));
    box.setEscapeButton(escape);
    box.exec();
    return box.standardButton(box.clickedButton());
}

} // namespace

void QtDialogs::showInformation(const QString& title, const QString& text)
{
    run(QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::askQuestion(const QString& title, const QString& text)
{
    return run(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtDialogs::askConfirm(const QString& title, const QString& text)
{
    return run(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Cancel)
           == QMessageBox::Ok;
}

void QtDialogs::showError(const QString& title, const QString& text)
{
    run(QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::showPlain(const QString& title, const QString& text)
{
    run(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::askInput(const QString& title, const QString& prompt,
                                           const QString& initialText)
{
    QInputDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    // The prompt may quote a stored name, as a box's text may (see prepare()).
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(initialText);
    dialog.setOkButtonText(QStringLiteral("确认输入(&O)"));
    dialog.setCancelButtonText(QStringLiteral("取消(&C)"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> QtDialogs::askChoice(const QString& title, const QString& text,
                                        const QStringList& choices)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton);
    prepare(box);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    // No escape button: the box stays until one of the choices is made, since a stray Escape
    // must not decide anything.
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    if (chosen < 0)
        return std::nullopt;
    return int(chosen);
}

std::optional<Dialogs::SavePlace> QtDialogs::askSaveFile(const QString& title,
                                                         const QString& suggestedPath,
                                                         const QStringList& filters,
                                                         int selectedFilter)
{
    // The dialog asks before replacing an existing file.
    QString selected = filters.value(selectedFilter, filters.value(0));
    const QString chosen = QFileDialog::getSaveFileName(
        nullptr, title, suggestedPath, filters.join(QStringLiteral(";;")), &selected);
    if (chosen.isEmpty())
        return std::nullopt;
    return SavePlace{chosen, int(qMax<qsizetype>(0, filters.indexOf(selected)))};
}

std::optional<QString> QtDialogs::askOpenFile(const QString& title, const QString& startFolder,
                                              const QString& filter)
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, title, startFolder, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
