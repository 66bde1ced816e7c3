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

void DataChanges::announceCustomerDeleted(qint64 bh, const QString& hostName)
{
    Q_EMIT customerDeleted(bh, hostName);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerChangedElsewhere(const StoredCustomer& now)
{
    Q_EMIT customerChangedElsewhere(now);
    Q_EMIT customersChanged();
}

void DataChanges::announceCustomerDeletedElsewhere(qint64 bh)
{
    Q_EMIT customerDeletedElsewhere(bh);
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
    Q_EMIT categoriesChanged();
}

void DataChanges::announceCategoryAdded(qint64 bh, const QString& name)
{
    Q_EMIT categoryAdded(bh, name);
    Q_EMIT categoriesChanged();
}

void DataChanges::announceCategoryRenamed(qint64 bh, const QString& oldName, const QString& newName)
{
    Q_EMIT categoryRenamed(bh, oldName, newName);
    Q_EMIT categoriesChanged();
}

void DataChanges::announceCategoryDeleted(qint64 bh)
{
    Q_EMIT categoryDeleted(bh);
    Q_EMIT categoriesChanged();
}

void DataChanges::announceDatabaseReplaced(const QDateTime& backupTime)
{
    Q_EMIT databaseReplaced(backupTime);
    Q_EMIT customersChanged();
    Q_EMIT categoriesChanged();
}
