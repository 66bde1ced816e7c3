#pragma once

#include "db/Customers.h"

#include <optional>

class Database;

// Every write of a customer, each one statement (an added one with its sale in the ledger),
// announced on the connection's DataChanges once the database has taken it: the pages and windows
// that change customers hold no announcement of their own. A guarded write that finds the row
// changed or gone announces nothing; what the caller then learns from the stored row it tells
// through showAsStored or showDeleted.
class CustomerWrites {
public:
    explicit CustomerWrites(Database& database) : m_database(database) {}

    // Adds the customer with its sale in the ledger (customerEntries::purchase), in one
    // transaction; the customer announced carries the number it got. False when the database
    // refused it, and then neither is written.
    bool add(const CustomerRecord& customer);
    // The update made only while the stored row still holds every value as opened (see
    // Statements::updateCustomerAsOpened): the rows it changed (0 when another seat changed or
    // deleted the customer, -1 when the engine cannot tell), nullopt when it failed.
    std::optional<qint64> modifyAsOpened(const CustomerRecord& customer,
                                         const StoredCustomer& opened);
    // The update by number alone, for a row that reads back as opened yet did not compare equal.
    bool modify(const CustomerRecord& customer);
    // The delete made only while the stored row is as shown; counted as modifyAsOpened.
    std::optional<qint64> deleteAsShown(const StoredCustomer& shown, const QString& hostName);
    // The delete by number alone, for a row that reads back as shown yet did not compare equal.
    bool deleteByNumber(qint64 number, const QString& hostName);

    // What another seat wrote, found by a guarded write and now taken for what the user sees:
    // nothing is written here, the views follow the stored row.
    void showAsStored(const StoredCustomer& now);
    void showDeleted(qint64 number);

private:
    Database& m_database;
};
