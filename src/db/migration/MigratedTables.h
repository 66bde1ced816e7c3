#pragma once

#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <functional>

// What a migrated column holds, which decides how its values cross over and are compared.
enum class MigratedColumn { Text, Day, Integer, Time };

// The tables a migration carries from one database to the other, numbers included: the
// categories first, so that a reader of the target never sees a customer of a type not yet
// there, then the ledger and the log of sent reminders.
struct MigratedTable {
    QString name;
    // The number first, then the columns in the table's order.
    QStringList columns;
    // What each column, by position, holds.
    QList<MigratedColumn> kinds;
    // How the user knows each column, for a message.
    QStringList labels;

    // "select <columns> from <name> order by <number>".
    QString selectAll() const;
    // The same columns of the one row whose number is bound.
    QString selectOne() const;
};

const QList<MigratedTable>& migratedTables();

// How far a migration has come, in rows read or written of `total`; false stops it, and then
// the target is left as it was.
using MigrationProgress = std::function<bool(qint64 done, qint64 total)>;

// What a stored value becomes in the target. A day column takes only days: a text the program
// cannot read as one (it shows such a value, and counts with it as the earliest day) goes
// across as no day at all, which the program counts with the same way, and the caller says
// so; a time column the same with its time of day to the second. Texts stay exactly as stored;
// a number kept in a text column goes as the text the program shows for it. Integers stay
// integers.
Value migratedValue(const Value& stored, MigratedColumn kind);

// Whether the target holds what migratedValue() wrote: the same day, time, integer or text.
bool sameMigratedValue(const Value& expected, const Value& stored, MigratedColumn kind);

class Recordset;
// The value at a 1-based position of the current row as the program reads it (a day column's
// readable text as a day), with NULL kept apart from the empty text.
Value storedValue(const Recordset& row, int position);
