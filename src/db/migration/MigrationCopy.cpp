/*
 * Runs the copy, the carry-over of numbers and the read-back check as steps of one target
 * transaction, where a step that returns false ends the lambda. The copy has to come first: the
 * carry-over needs its highest numbers and the check reads back what it wrote. The reason for a
 * stop leaves through the outcome the lambda fills.
 */
#include "db/migration/MigrationCopy.h"

#include "db/Database.h"
#include "db/migration/CopyCheck.h"
#include "db/migration/NumberSequences.h"
#include "db/migration/TableCopy.h"

MigrationCopy MigrationCopy::run(Database& source, Database& target, qint64 total,
                                 const MigrationProgress& progress, const QString& numbersRefused,
                                 const Prepare& prepare)
{
    MigrationCopy outcome;
    TableCopy copy(source, target);
    CopyCheck check(source, target);
    outcome.committed = target.inTransaction([&] {
        outcome.failure.clear();
        if (prepare && !prepare(outcome.failure))
            return false;
        if (!copy.copy(0, total, progress)) {
            outcome.failure = copy.error();
            return false;
        }
        if (!numberSequences::carryOver(source, target, copy.highestNumbers())) {
            outcome.failure = numbersRefused;
            return false;
        }
        // Every row is written once and read back once: the check counts the second half.
        if (!check.matches(total / 2, total, progress)) {
            outcome.failure = check.difference();
            return false;
        }
        return true;
    });
    // Either half may be the one that progress stopped, so both are asked.
    outcome.cancelled = copy.cancelled() || check.cancelled();
    outcome.unreadableDays = copy.unreadableDays();
    return outcome;
}
