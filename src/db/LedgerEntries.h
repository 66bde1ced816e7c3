#pragma once

#include "db/LedgerEntry.h"
#include "db/Value.h"

#include <QLatin1StringView>
#include <QList>

#include <array>
#include <optional>

class Recordset;

// What an entry holds beside its number, in the order of the ledger table's columns.
enum class LedgerColumn {
    CustomerNumber,
    Kind,
    ReceivedOn,
    AmountCents,
    CostCents,
    PeriodFrom,
    PeriodTo,
    SpaceType,
    HostName,
    Domain,
    Note,
    FromCustomerList,
    VoidedAt,
    VoidReason,
    VoidedBy,
    WrittenBy,
    WrittenAt,
};

// The ledger table: the one place that knows its name, its columns and how a kind is stored.
// Every ledger statement names them through here, and every reader turns rows into entries here.
class LedgerEntries {
public:
    static constexpr int columnCount = 17;
    static const std::array<LedgerColumn, columnCount>& columns();

    static QLatin1StringView table();
    static QLatin1StringView numberColumn();
    static QLatin1StringView column(LedgerColumn column);
    // "customer_number, kind, …, written_at": every column beside the number, in order.
    static QString columnList();
    static bool holdsDay(LedgerColumn column);
    static bool holdsTime(LedgerColumn column);
    static bool holdsInteger(LedgerColumn column);

    // The word a kind is stored as ("purchase", "renewal", …), and back; nullopt for a word
    // that names no kind.
    static QLatin1StringView kindCode(LedgerEntry::Kind kind);
    static std::optional<LedgerEntry::Kind> kindOfCode(const QString& code);

    // Where a result holds each ledger column, found by name once; 0 for one it lacks.
    class Columns {
    public:
        explicit Columns(const Recordset& result);
        int number() const { return m_positions[0]; }
        int of(LedgerColumn column) const { return m_positions[int(column) + 1]; }

    private:
        std::array<int, columnCount + 1> m_positions{};
    };

    // The current row as an entry. A kind that is no known word reads as an adjustment, so
    // that its amount still counts as stored.
    static LedgerEntry entry(const Recordset& row, const Columns& columns);
    static LedgerEntry entry(const Recordset& row) { return entry(row, Columns(row)); }
    // The entry's columns beside the number as the values a statement binds, in column order.
    static QList<Value> values(const LedgerEntry& entry);
};
