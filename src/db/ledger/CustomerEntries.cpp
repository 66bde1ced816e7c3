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

} // namespace

LedgerEntry customerEntries::purchase(const CustomerRecord& customer)
{
    LedgerEntry entry = aboutCustomer(customer, LedgerEntry::Kind::Purchase);
    entry.receivedOn = customer.purchaseDate;
    entry.periodFrom = customer.purchaseDate;
    entry.periodTo = customer.expiry;
    QStringList notes;
    const std::optional<qint64> amount = centsOfText(customer.price);
    if (amount)
        entry.amountCents = *amount;
    else
        notes << QStringLiteral("价格“%1”不是数字，按 0 元记入").arg(customer.price);
    const std::optional<qint64> cost = centsOfText(customer.cost);
    if (cost)
        entry.costCents = *cost;
    else
        notes << QStringLiteral("成本“%1”不是数字，按 0 元记入").arg(customer.cost);
    if (!notes.isEmpty())
        entry.note = notes.join(QStringLiteral("；"));
    return entry;
}

LedgerEntry customerEntries::renewal(const CustomerRecord& customer, const QDate& oldExpiry,
                                     const QDate& newExpiry, const QDate& receivedOn,
                                     qint64 amountCents, qint64 costCents)
{
    LedgerEntry entry = aboutCustomer(customer, LedgerEntry::Kind::Renewal);
    entry.receivedOn = receivedOn;
    entry.amountCents = amountCents;
    entry.costCents = costCents;
    entry.periodFrom = oldExpiry;
    entry.periodTo = newExpiry;
    return entry;
}
