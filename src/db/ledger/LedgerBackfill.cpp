#include "db/ledger/LedgerBackfill.h"

#include "db/Database.h"
#include "db/ledger/CustomerEntries.h"

namespace {

// What a purchase is made of, read before the first entry is written: a server's driver need
// not keep a result open while the same connection inserts.
constexpr std::array<CustomerField, 7> backfillFields = {
    CustomerField::HostName,     CustomerField::Domain, CustomerField::Category,
    CustomerField::PurchaseDate, CustomerField::Expiry, CustomerField::Price,
    CustomerField::Cost};

// Entries written by one statement, and progress told after each: a server answers a few
// hundred round trips for a list of 100,000 instead of one for each customer, and a bar moves
// often enough.
constexpr qint64 backfillBatch = 200;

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
    const QString seat = database.seat();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime writtenAt(now.date(),
                              QTime(now.time().hour(), now.time().minute(), now.time().second()));
    QList<LedgerEntry> batch;
    batch.reserve(backfillBatch);
    for (qint64 done = 0; done < total;) {
        batch.clear();
        for (; done < total && batch.size() < backfillBatch; ++done) {
            LedgerEntry entry = customerEntries::purchase(customers[done]);
            entry.fromCustomerList = true;
            entry.writtenBy = seat;
            entry.writtenAt = writtenAt;
            batch.append(entry);
        }
        if (!database.execute(database.statements().insertLedgerEntries(batch)))
            return false;
        if (progress)
            progress(done, total);
    }
    return true;
}
