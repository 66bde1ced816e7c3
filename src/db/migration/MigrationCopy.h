#pragma once

#include "db/migration/MigratedTables.h"

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// What both directions of a migration do once both databases are open: inside one transaction
// of the target, copy every table, carry the numbers over and read every row back against the
// source. When a step fails or progress says stop, nothing stays in the target.
struct MigrationCopy {
    bool committed = false;
    bool cancelled = false;
    // Why it did not commit, when a step said so (empty when the commit itself failed).
    QString failure;
    // See TableCopy::unreadableDays.
    QStringList unreadableDays;

    // `prepare` runs first inside the transaction, e.g. to make missing tables; false stops
    // with its failure. `numbersRefused` is the failure when the numbers cannot be carried.
    using Prepare = std::function<bool(QString& failure)>;
    static MigrationCopy run(Database& source, Database& target, qint64 total,
                             const MigrationProgress& progress, const QString& numbersRefused,
                             const Prepare& prepare = {});
};
