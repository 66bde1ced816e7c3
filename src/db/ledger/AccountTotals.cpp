/*
 * Adds up ledger entries in one pass: a voided entry raises only its own count, the others add
 * signed amount and cost.
 */
#include "db/ledger/AccountTotals.h"

AccountTotals AccountTotals::of(const QList<LedgerEntry>& entries)
{
    AccountTotals totals;
    for (const LedgerEntry& entry : entries) {
        if (entry.isVoided()) {
            ++totals.voided;
            continue;
        }
        ++totals.entries;
        totals.receivedCents += entry.signedAmountCents();
        totals.costCents += entry.signedCostCents();
    }
    return totals;
}
