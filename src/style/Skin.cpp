#include "style/Skin.h"

#include "style/AppStyleSheet.h"

#include <QString>

namespace {

// `amount` of the way from `colour` to white.
QString towardsWhite(const QColor& colour, double amount)
{
    const auto channel = [amount](int value) { return qRound(value + (255 - value) * amount); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue())).name();
}

QString rulesFor(const QColor& frame)
{
    // Buttons fill with a pale shade of the frame colour and deepen under the mouse and when
    // pressed; the boxes one types or picks in stay white, so their text reads as before.
    return QStringLiteral(
               "QPushButton { border: 1px solid %1; border-radius: 0px; background-color: %2;"
               " padding: 0px 4px; }"
               "QPushButton:hover { background-color: %3; }"
               "QPushButton:pressed { background-color: %4; }"
               "QPushButton:focus { border-color: %5; }"
               "QPushButton:disabled { color: #8c8c8c; }"
               "QLineEdit, QAbstractSpinBox, QComboBox { border: 1px solid %1; border-radius: 0px;"
               " background-color: white; padding: 0px 2px; }"

               "QDateEdit { padding-right: 16px; }"
               "QComboBox::drop-down, QDateEdit::drop-down { subcontrol-origin: padding;"
               " subcontrol-position: top right; width: 15px; border: 0px;"
               " border-left: 1px solid %1; background-color: %2; }"
               "QComboBox::drop-down:hover, QDateEdit::drop-down:hover { background-color: %3; }"
               "QComboBox::down-arrow, QDateEdit::down-arrow {"
               " image: url(:/icons/skin/down-arrow.png); }"
               "QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border-color: %5; }"
               "QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {"
               " background-color: %2; color: #8c8c8c; }"
               "QComboBox QAbstractItemView { border: 1px solid %1; selection-background-color: %4;"
               " selection-color: black; }"
               "QGroupBox { border: 1px solid %1; border-radius: 0px; margin-top: 7px; }"
               "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
               " left: 7px; padding: 0px 2px; }")
        .arg(frame.name(), towardsWhite(frame, 0.8), towardsWhite(frame, 0.55),
             towardsWhite(frame, 0.3), frame.darker(135).name());
}

} // namespace

Skin::Skin(AppStyleSheet& styleSheet) : m_styleSheet(styleSheet) {}

QColor Skin::frameColour(int index)
{
    switch (index) {
    case 1:
        return QColor(123, 158, 189);
    case 2:
        return QColor(164, 185, 127);
    case 3:
        return QColor(198, 197, 215);
    default:
        return QColor();
    }
}

void Skin::applySkin(int index)
{
    m_index = index;
    const QColor frame = frameColour(index);
    m_styleSheet.setPart(AppStyleSheet::Part::Skin, frame.isValid() ? rulesFor(frame) : QString());
}
