#include "widgets/ProgramFont.h"

#include <QApplication>
#include <QFont>

namespace programFont {

QStringList families()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei")};
}

void install()
{
    QFont font = QApplication::font();
    font.setFamilies(families());
    font.setPixelSize(12);
    QApplication::setFont(font);
}

} // namespace programFont
