/*
 * Writes, reads and voids ledger entries through the open database's statements. append and
 * voidEntry announce the change themselves, but only outside a transaction, because inside one the
 * rows can still be rolled back. appendAll does not announce at all and leaves that to its caller.
 */
#include "db/ledger/Ledger.h"

#include "db/DataChanges.h"
#include "db/Database.h"
#include "db/LedgerEntries.h"

namespace {

// Entries keep whole seconds: what a server and the file store alike.
QDateTime ledgerTimeNow()
{
    QDateTime now = QDateTime::currentDateTime();
    // A QTime made of three parts has 0 milliseconds: 14:07:09.812 becomes 14:07:09.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

} // namespace

std::optional<qint64> Ledger::append(const LedgerEntry& entry)
{
    LedgerEntry written = entry;
    written.writtenBy = m_database.seat();
    written.writtenAt = ledgerTimeNow();
    const std::optional<qint64> number = m_database.insertNumbered(
        m_database.statements().insertLedgerEntry(written), LedgerEntries::numberColumn());
    if (number && !m_database.isInTransaction())
        m_database.changes().announceLedgerChanged(entry.customerNumber);
    return number;
}

bool Ledger::appendAll(const QList<LedgerEntry>& entries,
                       const std::function<void(qint64 written)>& written)
{
    // Seat and time are taken once, so the entries of all batches that came without them share the
    // same values.
    const QString seat = m_database.seat();
    const QDateTime writtenAt = ledgerTimeNow();
    const qsizetype ledgerBatch = m_database.statements().maxLedgerEntriesPerInsert();
    QList<LedgerEntry> batch;
    batch.reserve(std::min(ledgerBatch, entries.size()));
    // Only the inner loop moves done on, so the batch size must be at least 1. With 250 entries
    // and batches of 100, done stands at 100, 200 and 250 after the statements, which is what the
    // callback hears. An empty list runs no statement and succeeds.
    for (qsizetype done = 0; done < entries.size();) {
        batch.clear();
        for (; done < entries.size() && batch.size() < ledgerBatch; ++done) {
            batch.append(entries[done]);
            if (batch.last().writtenBy.isEmpty())
                batch.last().writtenBy = seat;
            if (!batch.last().writtenAt.isValid())
                batch.last().writtenAt = writtenAt;
        }
        // The batches before a refused one have already been executed; only the rollback of a
        // surrounding transaction takes them back.
        if (!m_database.execute(m_database.statements().insertLedgerEntries(batch)))
            return false;
        if (written)
            written(done);
    }
    return true;
}

std::optional<QList<LedgerEntry>> Ledger::entriesOf(qint64 customerNumber)
{
    Recordset rows =
        m_database.query(m_database.statements().selectLedgerEntriesOf(customerNumber));
    if (!rows.isOpen())
        return std::nullopt;
    QList<LedgerEntry> entries;
    const LedgerEntries::Columns columns(rows);
    for (; !rows.atEnd(); rows.next())
        entries.append(LedgerEntries::entry(rows, columns));
    rows.close();
    return entries;
}

Ledger::VoidOutcome Ledger::voidEntry(qint64 entryNumber, const QString& reason)
{
    // Checked before the database is touched, so a reason of nothing but spaces leaves the entry
    // as it is.
    if (reason.trimmed().isEmpty())
        return VoidOutcome::Failed;
    const std::optional<qint64> changed =
        m_database.executeCounted(m_database.statements().voidLedgerEntry(
            entryNumber, reason.trimmed(), m_database.seat(), ledgerTimeNow()));
    if (!changed)
        return VoidOutcome::Failed;
    // Read back after the update for two reasons: the stored entry names the customer to announce,
    // and when no row was changed it shows whether the entry had been voided before.
    Recordset row = m_database.query(m_database.statements().selectLedgerEntry(entryNumber));
    if (!row.isOpen() || row.atEnd())
        return VoidOutcome::Failed;
    const LedgerEntry stored = LedgerEntries::entry(row);
    row.close();
    // A driver that cannot count rows (-1) leaves the stored entry to tell.
    if (*changed == 0 || (*changed < 0 && stored.voidedBy != m_database.seat()))
        return stored.isVoided() ? VoidOutcome::AlreadyVoided : VoidOutcome::Failed;
    if (!m_database.isInTransaction())
        m_database.changes().announceLedgerChanged(stored.customerNumber);
    return VoidOutcome::Voided;
}
