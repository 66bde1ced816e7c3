/*
 * Renews a list of customers in one transaction, extending each expiry by the same term. Each
 * customer is read again first and updated only if the stored expiry is still the one the caller
 * saw. Customers who cannot be renewed get an outcome saying why and do not stop the others; a
 * database failure ends the whole run.
 */
#include "db/Renewal.h"

#include "db/Database.h"
#include "db/ExpiryStatus.h"

QDate RenewalTerm::extend(const QDate& expiry) const
{
    // Qt falls back to the month's last day where the date does not exist: 31 January plus one
    // month is 28 or 29 February, and 29 February 2024 plus one year is 28 February 2025.
    return unit == Unit::Years ? expiry.addYears(count) : expiry.addMonths(count);
}

QString RenewalTerm::text() const
{
    return unit == Unit::Years ? QStringLiteral("%1年").arg(count)
                               : QStringLiteral("%1个月").arg(count);
}

namespace {

// Renews one customer inside the transaction; false when the database failed.
bool renewOne(Database& database, const RenewalTerm& term, CustomerRenewal& renewal)
{
    // True here means the database did not fail, not that the customer was renewed; the outcome
    // tells which.
    if (!ExpiryStatus::isReadable(renewal.oldExpiry)) {
        renewal.outcome = CustomerRenewal::Outcome::Unreadable;
        return true;
    }
    const Statements& statements = database.statements();
    Recordset stored = database.query(statements.selectCustomer(renewal.bh));
    if (!stored.isOpen())
        return false;
    if (stored.atEnd()) {
        renewal.outcome = CustomerRenewal::Outcome::Deleted;
        return true;
    }
    const int expiry = stored.position(QStringLiteral("gmrq"));
    const QDate storedExpiry = stored.field(expiry).toDate().date();
    // The update compares with the value exactly as stored, so the engine finds the row
    // whatever form the date was written in.
    const Value storedValue = stored.storedValue(expiry);
    stored.close();
    // Compared as days, so another spelling of the same date is no change. On a mismatch newExpiry
    // reports the date found in the database.
    if (storedExpiry != renewal.oldExpiry) {
        renewal.outcome = CustomerRenewal::Outcome::ChangedElsewhere;
        renewal.newExpiry = storedExpiry;
        return true;
    }
    renewal.newExpiry = term.extend(renewal.oldExpiry);
    const std::optional<qint64> changed = database.executeCounted(
        statements.renewCustomer(renewal.bh, renewal.newExpiry, storedValue));
    if (!changed)
        return false;
    // No row counted means the stored expiry no longer matched when the update ran, although it
    // did when read above.
    renewal.outcome = *changed == 0 ? CustomerRenewal::Outcome::ChangedElsewhere
                                    : CustomerRenewal::Outcome::Renewed;
    return true;
}

} // namespace

std::optional<QList<CustomerRenewal>>
Renewal::renew(Database& database, const QList<CustomerRecord>& customers, const RenewalTerm& term)
{
    QList<CustomerRenewal> renewals;
    const bool committed = database.inTransaction([&] {
        // Starts from an empty list, so running the function again would not list customers twice.
        renewals.clear();
        for (const CustomerRecord& customer : customers) {
            CustomerRenewal renewal;
            renewal.bh = customer.bh;
            renewal.hostName = customer.hostName;
            renewal.oldExpiry = customer.expiryDate;
            if (!renewOne(database, term, renewal))
                return false;
            renewals.append(renewal);
        }
        return true;
    });
    if (!committed)
        return std::nullopt;
    return renewals;
}
