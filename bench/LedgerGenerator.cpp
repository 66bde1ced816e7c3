/*
 * Reads the customers, keeps those with both dates and a purchase no later than today, and inserts
 * an invented history of payments for them. The customers are copied out and the recordset is
 * closed before the one transaction starts; inside it an EntryWriter goes through the histories
 * first and then, if a total was asked for, round the same customers with single payments. The
 * writer holds the running count, which both its inserts and the loops consult, so the limit holds
 * even in the middle of a history. Its random numbers come from one seeded sequence, so adding or
 * moving a draw changes the entries written after it.
 */
#include "LedgerGenerator.h"

#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/Database.h"

#include <QList>

#include <cmath>
#include <random>

namespace {

// The select is built from this array, so a field that writeLedgerEntries looks up through
// columns.of() has to be listed here.
constexpr CustomerField historyFields[] = {CustomerField::HostName, CustomerField::Domain,
                                           CustomerField::Category, CustomerField::PurchaseDate,
                                           CustomerField::Expiry,   CustomerField::Price,
                                           CustomerField::Cost};

// A customer's values detached from the recordset, with money in whole cents.
struct Customer {
    qint64 number = 0;
    QString hostName, domain, spaceType;
    QDate purchase, expiry;
    qint64 priceCents = 0, costCents = 0;
};

// Rounds instead of cutting off: 19.99 * 100 is slightly below 1999 in a double and would
// otherwise become 1998. Text that holds no finite number counts as 0.
qint64 centsOf(const QString& text)
{
    const std::optional<double> amount = readNumberText(text);
    return amount && std::isfinite(*amount) ? qint64(std::llround(*amount * 100)) : 0;
}

class EntryWriter {
public:
    // The time of writing is nine o'clock on the given day, not the clock's, so a repeated run
    // writes the same values.
    EntryWriter(Database& database, qint64 limit, const QDate& today, quint32 seed)
        : m_database(database), m_limit(limit), m_today(today), m_random(seed),
          m_writtenAt(Value::date(QDateTime(today, QTime(9, 0))))
    {
    }

    // One customer's history; false when an insert failed.
    bool writeHistory(const Customer& c)
    {
        QDate from = c.purchase;
        // The last period may be shorter than a year. Bought 2022-03-01 and expiring 2024-09-01:
        // the purchase runs to 2023-03-01, the renewals to 2024-03-01 and 2024-09-01.
        QDate to = std::min(from.addYears(1), c.expiry);
        if (!write(c, "purchase", c.purchase, c.priceCents, c.costCents, from, to))
            return false;
        while (to < c.expiry) {
            QDate received = to.addDays(-uniform(0, 25));
            // 15 in 100 are drawn again as 1 to 70 days late; the others stay 0 to 25 days early.
            if (uniform(1, 100) <= 15)
                received = to.addDays(uniform(1, 70));
            if (received > m_today)
                break;
            from = to;
            to = std::min(from.addYears(1), c.expiry);
            // Now and then a renewal was written by mistake and voided.
            const bool voided = uniform(1, 100) <= 2;
            if (!write(c, "renewal", received, c.priceCents, c.costCents, from, to, voided))
                return false;
            // The voided renewal is followed by the same one unvoided, so the period is still paid
            // for.
            if (voided && !write(c, "renewal", received, c.priceCents, c.costCents, from, to))
                return false;
            // Half the price in whole cents, so 1999 gives 999, and no period.
            if (uniform(1, 100) <= 2
                && !write(c, "refund", received.addDays(3), c.priceCents / 2, 0, {}, {}))
                return false;
            // Takes off 1.00 to 50.00, in whole units of 100 cents.
            if (uniform(1, 100) <= 2
                && !write(c, "adjustment", received, -uniform(1, 50) * 100, 0, {}, {}))
                return false;
        }
        return true;
    }

    bool writePayment(const Customer& c)
    {
        // The customers kept were bought by today, so capping at today never puts the payment
        // before the purchase.
        const QDate received = c.purchase.addDays(uniform(0, 365 * 3));
        return write(c, "payment", std::min(received, m_today), uniform(1, 40) * 500, 0, {}, {});
    }

    qint64 written() const { return m_written; }

private:
    // Both ends are included: uniform(0, 25) takes the remainder by 26. The high end must not be
    // below the low one.
    int uniform(int low, int high) { return low + int(m_random() % quint32(high - low + 1)); }

    bool write(const Customer& c, const char* kind, const QDate& received, qint64 amount,
               qint64 cost, const QDate& from, const QDate& to, bool voided = false)
    {
        // A full ledger is no failure: the rest of the history passes through here without an
        // insert. A limit of 0 means none.
        if (m_limit > 0 && m_written >= m_limit)
            return true;
        const auto day = [](const QDate& d) { return d.isValid() ? Value::day(d) : Value(); };
        const Statement insert{
            QStringLiteral("insert into ledger_entries (customer_number, kind, received_on, "
                           "amount_cents, cost_cents, period_from, period_to, space_type, "
                           "host_name, domain, note, from_customer_list, voided_at, void_reason, "
                           "voided_by, written_by, written_at) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
            {Value::integer(c.number), Value::text(QString::fromLatin1(kind)), day(received),
             Value::integer(amount), Value::integer(cost), day(from), day(to),
             Value::text(c.spaceType), Value::text(c.hostName), Value::text(c.domain),
             Value::text(QString()), voided ? m_writtenAt : Value(),
             voided ? Value::text(QStringLiteral("记错了")) : Value(),
             voided ? Value::text(QStringLiteral("bench@generator")) : Value(),
             Value::text(QStringLiteral("bench@generator")), m_writtenAt}};
        ++m_written;
        return m_database.execute(insert);
    }

    Database& m_database;
    qint64 m_limit;
    QDate m_today;
    std::mt19937 m_random;
    Value m_writtenAt;
    qint64 m_written = 0;
};

} // namespace

bool writeLedgerEntries(Database& database, qint64 entries, const QDate& today, QString* error,
                        quint32 seed)
{
    QList<Customer> customers;
    Recordset rows = database.query(database.statements().selectCustomerColumns(historyFields));
    if (!rows.isOpen()) {
        *error = QStringLiteral("the customers could not be read");
        return false;
    }
    const Customers::Columns columns(rows);
    for (; !rows.atEnd(); rows.next()) {
        Customer c;
        c.number = rows.field(columns.number()).toCount();
        c.hostName = rows.field(columns.of(CustomerField::HostName)).toDisplayText();
        c.domain = rows.field(columns.of(CustomerField::Domain)).toDisplayText();
        c.spaceType = rows.field(columns.of(CustomerField::Category)).toDisplayText();
        c.purchase = rows.day(columns.of(CustomerField::PurchaseDate));
        c.expiry = rows.day(columns.of(CustomerField::Expiry));
        c.priceCents = centsOf(rows.field(columns.of(CustomerField::Price)).toDisplayText());
        c.costCents = centsOf(rows.field(columns.of(CustomerField::Cost)).toDisplayText());
        if (c.purchase.isValid() && c.expiry.isValid() && c.purchase <= today)
            customers << c;
    }
    rows.close();

    EntryWriter writer(database, entries, today, seed);
    const bool written = database.inTransaction([&] {
        for (const Customer& c : std::as_const(customers)) {
            // Without the test for 0, a run with no limit would stop here before its first
            // customer.
            if (entries > 0 && writer.written() >= entries)
                return true;
            if (!writer.writeHistory(c))
                return false;
        }
        // With three customers the payments go to 0, 1, 2, 0, 1 and so on. The test for an empty
        // list also keeps the remainder from dividing by zero.
        for (qsizetype i = 0; !customers.isEmpty() && writer.written() < entries; ++i) {
            if (!writer.writePayment(customers[i % customers.size()]))
                return false;
        }
        return true;
    });
    if (!written)
        *error = QStringLiteral("writing the ledger entries failed");
    return written;
}
