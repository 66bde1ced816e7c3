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

// Progress is told this often: often enough for a bar, rarely enough to cost nothing.
constexpr qint64 backfillProgressStep = 1000;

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
    for (qint64 done = 0; done < total; ++done) {
        LedgerEntry entry = customerEntries::purchase(customers[done]);
        entry.fromCustomerList = true;
        entry.writtenBy = seat;
        entry.writtenAt = writtenAt;
        if (!database.execute(database.statements().insertLedgerEntry(entry)))
            return false;
        if (progress && (done + 1) % backfillProgressStep == 0)
            progress(done + 1, total);
    }
    if (progress)
        progress(total, total);
    return true;
}
