#pragma once

#include "db/LedgerEntry.h"

#include <QList>

// What a customer's account adds up to: income (新购 + 续费 + 收款 − 退款 ± 调整), cost and
// profit of the entries that hold, in fen; voided entries are counted apart and add nothing.
struct AccountTotals {
    qint64 receivedCents = 0;
    qint64 costCents = 0;
    qint64 profitCents() const { return receivedCents - costCents; }
    int entries = 0;
    int voided = 0;

    static AccountTotals of(const QList<LedgerEntry>& entries);
};
