/*
 * Puts one fixed face ahead of the program's own font families.
 */
#include "report/PrintedFonts.h"

#include "widgets/ProgramFont.h"

QStringList printedFamilies()
{
    return QStringList{QStringLiteral("WenQuanYi Micro Hei")} + programFont::families();
}
