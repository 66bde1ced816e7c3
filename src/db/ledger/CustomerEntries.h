#pragma once

#include "db/Customers.h"
#include "db/LedgerEntry.h"

#include <optional>

// The entries that a change of a customer writes, made from the customer as it is then.
namespace customerEntries {

// The sale of a new customer: its price and cost, on its purchase date, for the period from
// the purchase to the expiry. A price or cost that is no number (面议) counts 0, and the note
// says what it was.
LedgerEntry purchase(const CustomerRecord& customer);
// A renewal received on receivedOn: the period from the old expiry to the new one, of the
// amount and cost given or, where one is nullopt, the customer's own price or cost, counted as
// purchase() counts them.
LedgerEntry renewal(const CustomerRecord& customer, const QDate& oldExpiry, const QDate& newExpiry,
                    const QDate& receivedOn, std::optional<qint64> amountCents,
                    std::optional<qint64> costCents);

} // namespace customerEntries
