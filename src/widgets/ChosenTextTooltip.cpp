#include "widgets/ChosenTextTooltip.h"

#include "widgets/PlainText.h"

#include <QComboBox>
#include <QStyleOptionComboBox>

namespace {

void update(QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const int room =
        list->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
            .width();
    const QString chosen = list->currentText();
    list->setToolTip(list->fontMetrics().horizontalAdvance(chosen) > room ? plainTooltip(chosen)
                                                                          : QString());
}

} // namespace

void showChosenTextWhenCut(QComboBox* list)
{
    QObject::connect(list, &QComboBox::currentTextChanged, list, [list] { update(list); });
    update(list);
}
