#pragma once

#include "db/CustomerRenewal.h"
#include "db/Customers.h"

#include <QDateTime>
#include <QObject>

// The one place where a change to the customers, the categories or the ledger is told. The writers
// of the data library (CustomerWrites, CategoryWrites, renewing, importing, restoring) announce
// each change here once, after the database has taken it, on the connection's own DataChanges; the
// views that show the data listen here and refresh themselves, so a writer knows no view, no
// window announces on the data's behalf, and a new view needs no change in any writer.
// MainWindow lists the listeners, in the order in which the user sees their effects.
class DataChanges : public QObject {
    Q_OBJECT

public:
    void announceCustomerAdded(const CustomerRecord& customer);
    void announceCustomerModified(const CustomerRecord& customer);
    void announceCustomerDeleted(qint64 number, const QString& hostName);
    // Another seat's change to a customer, found here when a guarded write took nothing: the
    // views show the customer as it is stored now. Nothing was written here, so nothing is
    // logged.
    void announceCustomerChangedElsewhere(const StoredCustomer& now);
    void announceCustomerDeletedElsewhere(qint64 number);
    // Customers renewed together; only the renewed ones are told.
    void announceCustomersRenewed(const QList<CustomerRenewal>& renewed);
    // Customers (and perhaps categories) brought in together by an import: every view reads
    // again once.
    void announceCustomersImported(qint64 count);
    void announceCategoryAdded(qint64 number, const QString& name);
    void announceCategoryRenamed(qint64 number, const QString& oldName, const QString& newName);
    void announceCategoryDeleted(qint64 number);
    // The whole file was replaced by a backup taken at backupTime: every view reads again.
    void announceDatabaseReplaced(const QDateTime& backupTime);
    // Entries of the customer's account were written or voided; 0 when entries of many
    // customers were (an import, the first building of the ledger).
    void announceLedgerChanged(qint64 customerNumber);

Q_SIGNALS:
    // What changed, for the views that follow it in place.
    void customerAdded(const CustomerRecord& customer);
    void customerModified(const CustomerRecord& customer);
    void customerDeleted(qint64 number, const QString& hostName);
    void customerChangedElsewhere(const StoredCustomer& now);
    void customerDeletedElsewhere(qint64 number);
    void customersRenewed(const QList<CustomerRenewal>& renewed);
    void customersImported(qint64 count);
    void categoryAdded(qint64 number, const QString& name);
    void categoryRenamed(qint64 number, const QString& oldName, const QString& newName);
    void categoryDeleted(qint64 number);
    void databaseReplaced(const QDateTime& backupTime);
    void ledgerChanged(qint64 customerNumber);

    // After each change of the customers, for the views that simply read them again.
    void customersChanged();
};
