#include "db/ledger/LedgerBackfill.h"

#include "db/Database.h"
#include "db/ledger/CustomerEntries.h"
#include "db/ledger/Ledger.h"

namespace {

// What a purchase is made of, read before the first entry is written: a server's driver need
// not keep a result open while the same connection inserts.
constexpr std::array<CustomerField, 7> backfillFields = {
    CustomerField::HostName,     CustomerField::Domain, CustomerField::Category,
    CustomerField::PurchaseDate, CustomerField::Expiry, CustomerField::Price,
    CustomerField::Cost};

} // namespace

bool LedgerBackfill::run(Database& database, const SchemaProgress& progress)
{
    QList<CustomerRecord> customers;
    Recordset rows = database.query(database.statements().selectCustomerColumns(backfillFields));
    if (!rows.isOpen())
        return false;
    const Customers::Columns columns(rows);
    for (; !rows.atEnd(); rows.next())
        customers.append(Customers::record(rows, columns));
    rows.close();

    const qint64 total = customers.size();
    if (progress)
        progress(0, total);
    QList<LedgerEntry> entries;
    entries.reserve(total);
    for (const CustomerRecord& customer : std::as_const(customers)) {
        entries.append(customerEntries::purchase(customer));
        entries.last().fromCustomerList = true;
    }
    customers.clear();
    return Ledger(database).appendAll(entries, [&](qint64 written) {
        if (progress)
            progress(written, total);
    });
}
