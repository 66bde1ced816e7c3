/*
 * Turns stored print settings into usable ones, and sets the preset for a titled report. The
 * readers leave the stored values unchanged.
 */
#include "report/PrintSettings.h"

#include <algorithm>

int PrintSettings::effectiveTitleSize() const
{
    return titleSize >= 1 && titleSize <= 100 ? titleSize : 20;
}

PrintSettings::Alignment PrintSettings::effectiveTitleAlignment() const
{
    switch (titleAlignment) {
    case AlignLeft:
    case AlignRight:
        return Alignment(titleAlignment);
    default:
        return AlignCentre;
    }
}

PrintSettings::Position PrintSettings::effectivePosition(int position)
{
    // Out-of-range values go to the nearer end: -2 becomes PositionNone and 7 becomes
    // PositionRight.
    return Position(std::clamp(position, int(PositionNone), int(PositionRight)));
}

// Leaves showPrintDialog and compressColumns as they were.
void PrintSettings::setReportTitle(const QString& title)
{
    titleText = title;
    titleFontFamilies = {QStringLiteral("黑体"), QStringLiteral("SimHei")};
    titleSize = 20;
    titleBold = true;
    titleAlignment = AlignCentre;
    showPreviewPrintButton = true;
    pageNumberPosition = PositionCentre;
    printDatePosition = PositionRight;
}
