#pragma once

#include "db/SchemaSteps.h"

class Database;

// The ledger of a database that had none: one purchase for every customer on the list, from its
// purchase date, price and cost (customerEntries::purchase), marked as made from the list. Runs
// inside the upgrade's transaction, so that the ledger is there whole or not at all.
class LedgerBackfill {
public:
    static bool run(Database& database, const SchemaProgress& progress);
};
