/*
 * Each method here runs one customer write on the Database and, once it has succeeded, tells the
 * DataChanges of the same Database. The guarded writes hand their row count back, so the caller
 * can tell a conflict (0) from a failure (nullopt) and go on to showAsStored or showDeleted, which
 * only announce.
 */
#include "db/CustomerWrites.h"

#include "db/DataChanges.h"
#include "db/Database.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"

bool CustomerWrites::add(const CustomerRecord& customer)
{
    // Below schema version 2 there is no ledger, so the insert is the whole write. The number the
    // engine gives is not read back here: the record is announced with the number it came with.
    if (!m_database.keepsLedger()) {
        if (!m_database.execute(m_database.statements().insertCustomer(customer)))
            return false;
        m_database.changes().announceCustomerAdded(customer);
        return true;
    }
    // The customer and its sale together: a list never holds a customer whose sale is missing.
    CustomerRecord added = customer;
    const bool written = m_database.inTransaction([&] {
        const std::optional<qint64> number = m_database.insertNumbered(
            m_database.statements().insertCustomer(customer), Customers::numberColumn());
        // False from the work makes inTransaction roll back; a failed ledger entry below undoes
        // the insert in the same way.
        if (!number)
            return false;
        // Set before the purchase entry is built, because the entry is made from this copy and the
        // caller's record does not have the new number.
        added.number = *number;
        return Ledger(m_database).append(customerEntries::purchase(added)).has_value();
    });
    if (!written)
        return false;
    // Announced after the commit, not inside the work: a listener told earlier could show a
    // customer that a rollback then removes.
    m_database.changes().announceCustomerAdded(added);
    m_database.changes().announceLedgerChanged(added.number);
    return true;
}

std::optional<qint64> CustomerWrites::modifyAsOpened(const CustomerRecord& customer,
                                                     const StoredCustomer& opened)
{
    const std::optional<qint64> changed =
        m_database.executeCounted(m_database.statements().updateCustomerAsOpened(customer, opened));
    // A driver that cannot count rows (-1) leaves the guarded update to stand on its own.
    if (changed && *changed != 0)
        m_database.changes().announceCustomerModified(customer);
    return changed;
}

bool CustomerWrites::modify(const CustomerRecord& customer)
{
    // Success means that the statement ran; the number of rows it matched is not looked at, unlike
    // in modifyAsOpened.
    if (!m_database.execute(m_database.statements().updateCustomer(customer)))
        return false;
    m_database.changes().announceCustomerModified(customer);
    return true;
}

std::optional<qint64> CustomerWrites::deleteAsShown(const StoredCustomer& shown,
                                                    const QString& hostName)
{
    const std::optional<qint64> deleted =
        m_database.executeCounted(m_database.statements().deleteCustomerAsShown(shown));
    // With 0 rows deleted the views are told nothing yet: the customer may still exist with other
    // values.
    if (deleted && *deleted != 0)
        m_database.changes().announceCustomerDeleted(shown.number, hostName);
    return deleted;
}

bool CustomerWrites::deleteByNumber(qint64 number, const QString& hostName)
{
    if (!m_database.execute(m_database.statements().deleteCustomer(number)))
        return false;
    m_database.changes().announceCustomerDeleted(number, hostName);
    return true;
}

void CustomerWrites::showAsStored(const StoredCustomer& now)
{
    m_database.changes().announceCustomerChangedElsewhere(now);
}

void CustomerWrites::showDeleted(qint64 number)
{
    m_database.changes().announceCustomerDeletedElsewhere(number);
}
