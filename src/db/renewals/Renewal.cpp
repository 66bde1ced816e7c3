#include "db/renewals/Renewal.h"

#include "db/DataChanges.h"
#include "db/Database.h"
#include "db/ExpiryStatus.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"

#include <QHash>

#include <algorithm>
#include <span>

QDate RenewalTerm::extend(const QDate& expiry) const
{
    return unit == Unit::Years ? expiry.addYears(count) : expiry.addMonths(count);
}

QString RenewalTerm::text() const
{
    return unit == Unit::Years ? QStringLiteral("%1年").arg(count)
                               : QStringLiteral("%1个月").arg(count);
}

namespace {

// Guard reads are this many customers at a time, well within every engine's limit on bound
// values in one statement.
constexpr qsizetype guardReadCustomers = 500;

// A customer's expiry as it is stored now: the day, and the value exactly as stored, which the
// guarded update compares with so that the engine finds the row whatever form the date was
// written in.
struct StoredExpiry {
    QDate day;
    Value stored;
};

// The chosen customers' expiries as stored now, a few hundred customers to a statement: on a
// shared server each statement is a round trip, and one a customer doubled a renewal's time.
// nullopt when a statement failed.
std::optional<QHash<qint64, StoredExpiry>>
readStoredExpiries(Database& database, const QList<CustomerRecord>& customers)
{
    QList<qint64> numbers;
    for (const CustomerRecord& customer : customers)
        numbers.append(customer.number);
    QHash<qint64, StoredExpiry> expiries;
    for (qsizetype first = 0; first < numbers.size(); first += guardReadCustomers) {
        const auto chunk = std::span<const qint64>(numbers).subspan(
            size_t(first), size_t(std::min(guardReadCustomers, numbers.size() - first)));
        Recordset stored = database.query(database.statements().selectExpiries(chunk));
        if (!stored.isOpen())
            return std::nullopt;
        const Customers::Columns columns(stored);
        const int expiry = columns.of(CustomerField::Expiry);
        for (; !stored.atEnd(); stored.next()) {
            expiries.insert(stored.field(columns.number()).toCount(),
                            {stored.day(expiry), stored.storedValue(expiry)});
        }
    }
    return expiries;
}

// Renews one customer inside the transaction; false when the database failed.
bool renewOne(Database& database, const RenewalTerm& term,
              const QHash<qint64, StoredExpiry>& expiries, CustomerRenewal& renewal)
{
    if (!ExpiryStatus::isReadable(renewal.oldExpiry)) {
        renewal.outcome = CustomerRenewal::Outcome::Unreadable;
        return true;
    }
    const auto stored = expiries.constFind(renewal.number);
    if (stored == expiries.cend()) {
        // Missing from the answer: deleted at another seat, unless the read broke off, which
        // only a read of this customer alone tells apart.
        const Recordset alone =
            database.query(database.statements().selectCustomer(renewal.number));
        if (!alone.isOpen() || !alone.atEnd())
            return false;
        renewal.outcome = CustomerRenewal::Outcome::Deleted;
        return true;
    }
    if (stored->day != renewal.oldExpiry) {
        renewal.outcome = CustomerRenewal::Outcome::ChangedElsewhere;
        renewal.newExpiry = stored->day;
        return true;
    }
    renewal.newExpiry = term.extend(renewal.oldExpiry);
    const std::optional<qint64> changed = database.executeCounted(
        database.statements().renewCustomer(renewal.number, renewal.newExpiry, stored->stored));
    if (!changed)
        return false;
    renewal.outcome = *changed == 0 ? CustomerRenewal::Outcome::ChangedElsewhere
                                    : CustomerRenewal::Outcome::Renewed;
    return true;
}

} // namespace

std::optional<QList<CustomerRenewal>> Renewal::renew(Database& database,
                                                     const QList<CustomerRecord>& customers,
                                                     const RenewalTerm& term,
                                                     const RenewalPayment& payment)
{
    if (!payment.problem().isEmpty())
        return std::nullopt;
    const bool withLedger = database.keepsLedger();
    QList<CustomerRenewal> renewals;
    const bool committed = database.inTransaction([&] {
        renewals.clear();
        const std::optional<QHash<qint64, StoredExpiry>> expiries =
            readStoredExpiries(database, customers);
        if (!expiries)
            return false;
        QList<LedgerEntry> entries;
        for (const CustomerRecord& customer : customers) {
            CustomerRenewal renewal;
            renewal.number = customer.number;
            renewal.hostName = customer.hostName;
            renewal.oldExpiry = customer.expiry;
            if (!renewOne(database, term, *expiries, renewal))
                return false;
            renewals.append(renewal);
            if (withLedger && renewal.outcome == CustomerRenewal::Outcome::Renewed)
                entries.append(customerEntries::renewal(customer, renewal.oldExpiry,
                                                        renewal.newExpiry, payment.receivedOn,
                                                        payment.amountCents, payment.costCents));
        }
        return Ledger(database).appendAll(entries);
    });
    if (!committed)
        return std::nullopt;
    QList<CustomerRenewal> renewed;
    for (const CustomerRenewal& renewal : renewals) {
        if (renewal.outcome == CustomerRenewal::Outcome::Renewed)
            renewed.append(renewal);
    }
    if (!renewed.isEmpty()) {
        database.changes().announceCustomersRenewed(renewed);
        if (withLedger)
            database.changes().announceLedgerChanged(renewed.size() == 1 ? renewed.first().number
                                                                         : 0);
    }
    return renewals;
}
