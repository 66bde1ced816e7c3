#pragma once

#include "db/LedgerEntry.h"

#include <QList>

#include <functional>
#include <optional>

class Database;

// The ledger of the open database: entries appended, read by customer, voided. Nothing else
// ever changes an entry, so two seats writing at once lose nothing.
class Ledger {
public:
    explicit Ledger(Database& database) : m_database(database) {}

    // Appends the entry (its number, writtenBy and writtenAt are filled in here): the number it
    // got, nullopt when the database refused it. Inside Database::inTransaction it is written
    // with the change it belongs to, whose writer announces it; on its own it is announced here.
    std::optional<qint64> append(const LedgerEntry& entry);
    // Appends many entries, dozens or hundreds to a statement (a server answers one round trip
    // for each batch), writtenBy and writtenAt filled in here where an entry has none (one copied
    // from another database keeps who wrote it and when); what a renewal of many customers, an
    // import and the first building of the ledger write, inside their transaction, and
    // announce. `written` hears how many are written so far after each batch. False when the
    // database refused one.
    bool appendAll(const QList<LedgerEntry>& entries,
                   const std::function<void(qint64 written)>& written = {});
    // Every entry of the customer, oldest first, voided ones included; nullopt on failure.
    std::optional<QList<LedgerEntry>> entriesOf(qint64 customerNumber);

    enum class VoidOutcome { Voided, AlreadyVoided, Failed };
    // Marks the entry voided with the reason (which must say something): AlreadyVoided when
    // another seat was first, Failed when the entry is not there or the database refused.
    VoidOutcome voidEntry(qint64 entryNumber, const QString& reason);

private:
    Database& m_database;
};
