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
    QList<LedgerEntry> entries;
    Recordset rows = database.query(database.statements().selectCustomerColumns(backfillFields));
    if (!rows.isOpen())
        return false;
    const Customers::Columns columns(rows);
    for (; !rows.atEnd(); rows.next()) {
        entries.append(customerEntries::purchase(Customers::record(rows, columns)));
        entries.last().fromCustomerList = true;
    }
    rows.close();

    const qint64 total = entries.size();
    if (progress)
        progress(0, total);
    return Ledger(database).appendAll(entries, [&](qint64 written) {
        if (progress)
            progress(written, total);
    });
}
