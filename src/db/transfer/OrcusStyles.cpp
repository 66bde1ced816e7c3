/*
 * Decides whether a number format shows a date, first by its identifier and otherwise by scanning
 * its code for a year or day letter outside quotes and brackets.
 */
#include "db/transfer/OrcusStyles.h"

namespace orcusImport {

bool isDateFormat(qsizetype identifier, const QString& code)
{
    if ((identifier >= 14 && identifier <= 17) || identifier == 22
        || (identifier >= 27 && identifier <= 36) || (identifier >= 50 && identifier <= 58))
        return true;
    bool quoted = false;
    bool bracket = false;
    // An upper-case E is not matched, so 0.00E+00 stays a number.
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // Each of these takes the next character with it, so that one is skipped: in 0\d the d is
        // literal.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket
                 && (c == u'y' || c == u'Y' || c == u'd' || c == u'D' || c == u'e'))
            return true;
    }
    return false;
}

} // namespace orcusImport
