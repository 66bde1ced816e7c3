#pragma once

#include "db/CustomerFilter.h"
#include "db/Customers.h"
#include "db/Dialect.h"
#include "db/LedgerEntry.h"
#include "db/Statement.h"

#include <optional>
#include <span>

// Every statement the program issues, in one place. Each value is bound, never spliced in.
class Statements {
public:
    explicit Statements(Dialect dialect) : m_dialect(dialect) {}

    Statement countCategories() const;
    Statement selectCategories() const;
    Statement selectCategoriesNamed(const QString& name) const;
    Statement insertCategory(const QString& name) const;
    Statement renameCategory(qint64 number, const QString& newName) const;
    Statement deleteCategory(qint64 number) const;

    // With an empty filter these are the plain "select ... from" the customer table.
    Statement countCustomers(const CustomerFilter& filter = {}) const;
    Statement selectCustomers(const CustomerFilter& filter = {}) const;
    Statement selectCustomer(qint64 number) const;
    Statement insertCustomer(const CustomerRecord& customer) const;
    // Updates the eleven fields of the customer numbered customer.number.
    Statement updateCustomer(const CustomerRecord& customer) const;
    // The same update, made only while the stored row still holds every value as it was
    // opened: it changes no row when another seat changed or deleted the customer since. The
    // comparison is part of the one statement, so no other writer can come in between.
    Statement updateCustomerAsOpened(const CustomerRecord& customer,
                                     const StoredCustomer& opened) const;
    Statement deleteCustomer(qint64 number) const;
    // Every customer of another database in the order they were added, for an import: the
    // eleven fields (a field longer than `longest` characters comes as NULL, so that it never
    // crosses over whole), then the length of each of them, then the number. An engine whose length
    // function is not known gives 0 for the lengths: the reader measures what it gets.
    Statement selectCustomersToImport(qsizetype longest) const;
    // Deletes the customer only while the stored row still holds every value as it was shown,
    // guarded the way updateCustomerAsOpened is: it deletes nothing when another seat changed
    // or deleted the customer since.
    Statement deleteCustomerAsShown(const StoredCustomer& shown) const;
    // The host name and domain of every customer: what an import compares its rows with.
    Statement selectCustomerKeys() const;
    // The number and the given fields of the customers the filter keeps: what a reader of many
    // customers that needs only some fields asks for (Customers::Columns finds them). On a
    // server the dates come as their text.
    Statement selectCustomerColumns(std::span<const CustomerField> fields,
                                    const CustomerFilter& filter = {}) const;
    // The number and the expiry of each customer numbered that is still there.
    Statement selectExpiries(std::span<const qint64> numbers) const;
    // Each expiry that customers the filter keeps have, as stored, once, with the
    // number of those customers; in no order.
    Statement countCustomersByExpiry(const CustomerFilter& filter) const;
    // Moves a customer's expiry to newExpiry, only while it is still storedExpiry.
    Statement renewCustomer(qint64 number, const QDate& newExpiry, const Value& storedExpiry) const;

    // The ledger: entries are appended, read by customer, and voided; never updated otherwise.
    Statement insertLedgerEntry(const LedgerEntry& entry) const;
    // Many entries in one statement: what the first building of a long ledger writes, a round
    // trip for each batch instead of each entry. At most maxLedgerEntriesPerInsert() of them.
    Statement insertLedgerEntries(std::span<const LedgerEntry> entries) const;
    // SQLite binds at most 999 values in one statement in the versions still shipped; a server
    // takes the entries as one JSON text.
    qsizetype maxLedgerEntriesPerInsert() const;
    // Every entry, oldest first.
    Statement selectLedgerEntries() const;
    Statement countLedgerEntries() const;
    // The first `rows` entries numbered above afterNumber, oldest first: the ledger read a page
    // at a time, each page a short query of its own.
    Statement selectLedgerPage(qint64 afterNumber, int rows) const;
    // Every entry of the customer, oldest first.
    Statement selectLedgerEntriesOf(qint64 customerNumber) const;
    Statement selectLedgerEntry(qint64 entryNumber) const;
    // Marks the entry voided only while it is not: a second seat voiding it changes no row.
    Statement voidLedgerEntry(qint64 entryNumber, const QString& reason, const QString& voidedBy,
                              const QDateTime& voidedAt) const;

    // The ledger's statistics (db/statistics/LedgerStatistics), each one table's rows grouped
    // by the engine, valid entries only, of one space type when one is given. Income by the
    // month of receipt ("2026-01"), newest first, then the entries' sums by space type (with
    // the voided ones counted), then for each month from firstMonth to before endMonth the
    // services that ran out then and what became of them by today.
    Statement selectLedgerIncomeByMonth(const std::optional<QString>& spaceType) const;
    Statement selectLedgerIncomeBySpaceType(const std::optional<QString>& spaceType) const;
    Statement selectLedgerRenewals(const std::optional<QString>& spaceType, const QDate& firstMonth,
                                   const QDate& endMonth, const QDate& today) const;

    // The schema's version (db/SchemaUpgrade): whether a table is there, the version recorded,
    // recording another, and on a server the lock that lets one seat at a time bring it up to
    // date (held until the transaction ends; an execute).
    Statement countTablesNamed(const QString& table) const;
    Statement selectSchemaVersion() const;
    Statement deleteSchemaVersion() const;
    Statement insertSchemaVersion(int version) const;
    Statement lockSchemaForUpgrade() const;

private:
    Dialect m_dialect;
};
