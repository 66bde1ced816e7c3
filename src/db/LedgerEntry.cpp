/*
 * Gives amounts their sign for adding up, and kinds their shown names: a refund stored as 5000
 * counts as -5000, an adjustment of -300 stays -300.
 */
#include "db/LedgerEntry.h"

qint64 LedgerEntry::signedAmountCents() const
{
    return kind == Kind::Refund ? -amountCents : amountCents;
}

qint64 LedgerEntry::signedCostCents() const
{
    return kind == Kind::Refund ? -costCents : costCents;
}

QString LedgerEntry::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Purchase:
        return QStringLiteral("新购");
    case Kind::Renewal:
        return QStringLiteral("续费");
    case Kind::Payment:
        return QStringLiteral("收款");
    case Kind::Refund:
        return QStringLiteral("退款");
    case Kind::Adjustment:
        return QStringLiteral("调整");
    }
    // Reached only by a value outside the enum.
    return QString();
}
