/*
 * Builds ledger entries from a customer record and leaves writing them to the caller. Both kinds
 * start from aboutCustomer and then add their dates, period and money. Where the customer's own
 * price or cost is used, ownCents reads it and collects a remark for the entry's note if it
 * cannot.
 */
#include "db/ledger/CustomerEntries.h"

#include "db/MoneySum.h"

namespace {

LedgerEntry aboutCustomer(const CustomerRecord& customer, LedgerEntry::Kind kind)
{
    LedgerEntry entry;
    entry.customerNumber = customer.number;
    entry.kind = kind;
    entry.spaceType = customer.category;
    entry.hostName = customer.hostName;
    entry.domain = customer.domain;
    return entry;
}

// The customer's own price or cost in fen: one that is no number (面议) counts 0, and `notes`
// says what it was. `what` names it: 价格, 成本.
qint64 ownCents(const QString& stored, const QString& what, QStringList& notes)
{
    // The optional is tested and not the amount, so a price read as 0 is a real price and leaves
    // no remark.
    if (const std::optional<qint64> cents = centsOfText(stored))
        return *cents;
    notes << QStringLiteral("%1“%2”不是数字，按 0 元记入").arg(what, stored);
    return 0;
}

} // namespace

LedgerEntry customerEntries::purchase(const CustomerRecord& customer)
{
    LedgerEntry entry = aboutCustomer(customer, LedgerEntry::Kind::Purchase);
    entry.receivedOn = customer.purchaseDate;
    entry.periodFrom = customer.purchaseDate;
    entry.periodTo = customer.expiry;
    QStringList notes;
    entry.amountCents = ownCents(customer.price, QStringLiteral("价格"), notes);
    entry.costCents = ownCents(customer.cost, QStringLiteral("成本"), notes);
    // The note is set only when there is something to say; with both price and cost unreadable,
    // the price's remark comes first.
    if (!notes.isEmpty())
        entry.note = notes.join(QStringLiteral("；"));
    return entry;
}

LedgerEntry customerEntries::renewal(const CustomerRecord& customer, const QDate& oldExpiry,
                                     const QDate& newExpiry, const QDate& receivedOn,
                                     std::optional<qint64> amountCents,
                                     std::optional<qint64> costCents)
{
    LedgerEntry entry = aboutCustomer(customer, LedgerEntry::Kind::Renewal);
    entry.receivedOn = receivedOn;
    QStringList notes;
    // A given amount wins, even 0, and the customer's text is then not read at all: with 5000
    // given and a price of 面议 the entry gets 5000 and no remark about the price.
    entry.amountCents =
        amountCents ? *amountCents : ownCents(customer.price, QStringLiteral("价格"), notes);
    entry.costCents =
        costCents ? *costCents : ownCents(customer.cost, QStringLiteral("成本"), notes);
    if (!notes.isEmpty())
        entry.note = notes.join(QStringLiteral("；"));
    entry.periodFrom = oldExpiry;
    entry.periodTo = newExpiry;
    return entry;
}
