/*
 * Maps ledger entries to table rows and back. The LedgerColumn value is the shared key: it indexes
 * the column names, and shifted by one it indexes the positions that Columns looks up in a result.
 * Reading goes from a Recordset through Columns to entry(); writing pairs columnList() with
 * values(), which agree only by their order. A new column therefore has to be added to the enum,
 * columnCount, both arrays, values() and entry() together, and to the matching holds… test unless
 * it is a text.
 */
#include "db/LedgerEntries.h"

#include "db/Recordset.h"

namespace {

using C = LedgerColumn;

constexpr std::array<LedgerColumn, LedgerEntries::columnCount> everyLedgerColumn = {
    C::CustomerNumber, C::Kind,       C::ReceivedOn, C::AmountCents,
    C::CostCents,      C::PeriodFrom, C::PeriodTo,   C::SpaceType,
    C::HostName,       C::Domain,     C::Note,       C::FromCustomerList,
    C::VoidedAt,       C::VoidReason, C::VoidedBy,   C::WrittenBy,
    C::WrittenAt};

constexpr QLatin1StringView ledgerTableName("ledger_entries");
constexpr QLatin1StringView ledgerNumberColumn("entry_number");
// Indexed by int(LedgerColumn), so the order must follow the enum: Kind is 1 and finds "kind". Two
// names swapped here would still compile, but values would be bound to the wrong columns.
constexpr QLatin1StringView ledgerColumnNames[LedgerEntries::columnCount] = {
    QLatin1StringView("customer_number"),
    QLatin1StringView("kind"),
    QLatin1StringView("received_on"),
    QLatin1StringView("amount_cents"),
    QLatin1StringView("cost_cents"),
    QLatin1StringView("period_from"),
    QLatin1StringView("period_to"),
    QLatin1StringView("space_type"),
    QLatin1StringView("host_name"),
    QLatin1StringView("domain"),
    QLatin1StringView("note"),
    QLatin1StringView("from_customer_list"),
    QLatin1StringView("voided_at"),
    QLatin1StringView("void_reason"),
    QLatin1StringView("voided_by"),
    QLatin1StringView("written_by"),
    QLatin1StringView("written_at")};

// By LedgerEntry::Kind.
constexpr QLatin1StringView ledgerKindCodes[] = {
    QLatin1StringView("purchase"), QLatin1StringView("renewal"), QLatin1StringView("payment"),
    QLatin1StringView("refund"), QLatin1StringView("adjustment")};

// An invalid day, such as the period of an entry that pays for none, becomes NULL.
Value dayOrNull(const QDate& day) { return day.isValid() ? Value::day(day) : Value(); }

// Only a null QString becomes NULL; an empty one that is not null is kept as an empty text.
Value textOrNull(const QString& text) { return text.isNull() ? Value() : Value::text(text); }

Value timeOrNull(const QDateTime& time) { return time.isValid() ? Value::date(time) : Value(); }

} // namespace

const std::array<LedgerColumn, LedgerEntries::columnCount>& LedgerEntries::columns()
{
    return everyLedgerColumn;
}

QLatin1StringView LedgerEntries::table() { return ledgerTableName; }

QLatin1StringView LedgerEntries::numberColumn() { return ledgerNumberColumn; }

QLatin1StringView LedgerEntries::column(LedgerColumn column)
{
    return ledgerColumnNames[int(column)];
}

QString LedgerEntries::columnList()
{
    QStringList names;
    for (const QLatin1StringView name : ledgerColumnNames)
        names << name;
    return names.join(QStringLiteral(", "));
}

bool LedgerEntries::holdsDay(LedgerColumn column)
{
    return column == C::ReceivedOn || column == C::PeriodFrom || column == C::PeriodTo;
}

bool LedgerEntries::holdsTime(LedgerColumn column)
{
    return column == C::VoidedAt || column == C::WrittenAt;
}

// The truth value FromCustomerList belongs here because values() binds it as 0 or 1. A column that
// holdsDay, holdsTime and holdsInteger all refuse is bound as text.
bool LedgerEntries::holdsInteger(LedgerColumn column)
{
    return column == C::CustomerNumber || column == C::AmountCents || column == C::CostCents
           || column == C::FromCustomerList;
}

QLatin1StringView LedgerEntries::kindCode(LedgerEntry::Kind kind)
{
    return ledgerKindCodes[int(kind)];
}

// The comparison is exact, letter case included: "renewal" gives Renewal, "Renewal" gives nullopt.
std::optional<LedgerEntry::Kind> LedgerEntries::kindOfCode(const QString& code)
{
    for (int kind = 0; kind < int(std::size(ledgerKindCodes)); ++kind)
        if (code == ledgerKindCodes[kind])
            return LedgerEntry::Kind(kind);
    return std::nullopt;
}

LedgerEntries::Columns::Columns(const Recordset& result)
{
    // Slot 0 belongs to the entry number, so each column sits one past its enum value:
    // CustomerNumber (0) in slot 1, WrittenAt (16) in slot 17.
    m_positions[0] = result.position(ledgerNumberColumn);
    for (const LedgerColumn column : everyLedgerColumn)
        m_positions[int(column) + 1] = result.position(LedgerEntries::column(column));
}

LedgerEntry LedgerEntries::entry(const Recordset& row, const Columns& columns)
{
    // A column the result lacks has position 0, which field() reads as an empty text, so a
    // narrower query still yields an entry.
    auto text = [&](LedgerColumn column) { return row.field(columns.of(column)).toDisplayText(); };
    auto integer = [&](LedgerColumn column) { return row.field(columns.of(column)).toCount(); };
    auto time = [&](LedgerColumn column) {
        const Value value = row.field(columns.of(column));
        // field() turns NULL into an empty text, so emptiness is tested before toDate(). The
        // invalid time that results is what makes isVoided() false for an entry with no voided_at.
        return value.isNull() || value.toDisplayText().isEmpty() ? QDateTime() : value.toDate();
    };
    auto day = [&](LedgerColumn column) { return time(column).date(); };
    LedgerEntry entry;
    entry.number = row.field(columns.number()).toCount();
    entry.customerNumber = integer(C::CustomerNumber);
    entry.kind = kindOfCode(text(C::Kind)).value_or(LedgerEntry::Kind::Adjustment);
    entry.receivedOn = day(C::ReceivedOn);
    entry.amountCents = integer(C::AmountCents);
    entry.costCents = integer(C::CostCents);
    entry.periodFrom = day(C::PeriodFrom);
    entry.periodTo = day(C::PeriodTo);
    entry.spaceType = text(C::SpaceType);
    entry.hostName = text(C::HostName);
    entry.domain = text(C::Domain);
    entry.note = text(C::Note);
    entry.fromCustomerList = integer(C::FromCustomerList) != 0;
    entry.voidedAt = time(C::VoidedAt);
    entry.voidReason = text(C::VoidReason);
    entry.voidedBy = text(C::VoidedBy);
    entry.writtenBy = text(C::WrittenBy);
    entry.writtenAt = time(C::WrittenAt);
    return entry;
}

// Must list the values in the order of ledgerColumnNames. The entry's number is left out, and
// receivedOn, writtenBy and writtenAt have no NULL fallback, so they should be set beforehand.
QList<Value> LedgerEntries::values(const LedgerEntry& e)
{
    return {Value::integer(e.customerNumber),
            Value::text(kindCode(e.kind)),
            Value::day(e.receivedOn),
            Value::integer(e.amountCents),
            Value::integer(e.costCents),
            dayOrNull(e.periodFrom),
            dayOrNull(e.periodTo),
            textOrNull(e.spaceType),
            textOrNull(e.hostName),
            textOrNull(e.domain),
            textOrNull(e.note),
            Value::integer(e.fromCustomerList ? 1 : 0),
            timeOrNull(e.voidedAt),
            textOrNull(e.voidReason),
            textOrNull(e.voidedBy),
            Value::text(e.writtenBy),
            Value::date(e.writtenAt)};
}
