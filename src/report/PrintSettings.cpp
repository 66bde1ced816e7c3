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
    return Position(std::clamp(position, int(PositionNone), int(PositionRight)));
}
