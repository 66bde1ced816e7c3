#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;
struct MigratedTable;

// The highest number a table ever gave out, which may lie above its highest row's when the
// last customers were deleted. A migration carries it over, so that a new customer on the other
// side gets a number never seen before, as it would have here.
namespace numberSequences {

// 0 when the table never gave out a number or the engine keeps no such count; nullopt when it
// could not be read.
std::optional<qint64> highestGiven(Database& database, const MigratedTable& table);

// Makes the table's next number follow `highest` (or start at 1 for 0). False when the
// engine refused.
bool continueAfter(Database& database, const MigratedTable& table, qint64 highest);

// For every migrated table: the target continues after the highest number the source gave out
// or the copy wrote (copiedHighest, in the order of migratedTables()), whichever is higher.
bool carryOver(Database& source, Database& target, const QList<qint64>& copiedHighest);

} // namespace numberSequences
