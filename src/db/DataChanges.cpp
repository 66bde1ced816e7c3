#include "db/DataChanges.h"

void DataChanges::announceCustomerAdded(const CustomerRecord& customer)
{
    Q_EMIT customerAdded(customer);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerModified(const CustomerRecord& customer)
{
    Q_EMIT customerModified(customer);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerDeleted(qint64 number, const QString& hostName)
{
    Q_EMIT customerDeleted(number, hostName);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerChangedElsewhere(const StoredCustomer& now)
{
    Q_EMIT customerChangedElsewhere(now);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerDeletedElsewhere(qint64 number)
{
    Q_EMIT customerDeletedElsewhere(number);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomersRenewed(const QList<CustomerRenewal>& renewed)
{
    Q_EMIT customersRenewed(renewed);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomersImported(qint64 count)
{
    Q_EMIT customersImported(count);
    Q_EMIT customersChanged();
}

void DataChanges::announceCategoryAdded(qint64 number, const QString& name)
{
    Q_EMIT categoryAdded(number, name);
}

void DataChanges::announceCategoryRenamed(qint64 number, const QString& oldName,
                                          const QString& newName)
{
    Q_EMIT categoryRenamed(number, oldName, newName);
}

void DataChanges::announceCategoryDeleted(qint64 number) { Q_EMIT categoryDeleted(number); }

void DataChanges::announceDatabaseReplaced(const QDateTime& backupTime)
{
    Q_EMIT databaseReplaced(backupTime);
    Q_EMIT customersChanged();
}

void DataChanges::announceLedgerChanged(qint64 customerNumber)
{
    Q_EMIT ledgerChanged(customerNumber);
}
