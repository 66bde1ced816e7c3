/*
 * Flattens a slip to plain text, one piece a line; empty pieces are dropped, and the stamp's
 * reason counts only with a stamp.
 */
#include "report/PrintedSlip.h"

QString PrintedSlip::text() const
{
    QStringList texts{title, corner};
    if (!stamp.isEmpty())
        texts << stamp << stampReason;
    for (const Line& line : lines)
        texts << line.label + QStringLiteral("：") + line.value;
    texts << closing;
    texts.removeAll(QString());
    return texts.join(QLatin1Char('\n'));
}
