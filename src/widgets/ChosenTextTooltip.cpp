/*
 * Compares the width of a combo box's current text with the edit field its style lays out, and
 * sets or clears the tooltip accordingly.
 */
#include "widgets/ChosenTextTooltip.h"

#include "widgets/PlainText.h"

#include <QComboBox>
#include <QStyleOptionComboBox>

namespace {

void update(QComboBox* list)
{
    const QString chosen = list->currentText();
    list->setToolTip(list->fontMetrics().horizontalAdvance(chosen) > chosenTextRoom(list)
                         ? plainTooltip(chosen)
                         : QString());
}

} // namespace

int chosenTextRoom(const QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .width();
}

void showChosenTextWhenCut(QComboBox* list)
{
    // Only a change of text measures again, so the list's width and font are taken as fixed.
    QObject::connect(list, &QComboBox::currentTextChanged, list, [list] { update(list); });
    update(list);
}
