#pragma once

#include "db/CustomerRenewal.h"
#include "db/Customers.h"
#include "db/renewals/RenewalPayment.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// How long a service is renewed for.
struct RenewalTerm {
    enum class Unit { Years, Months };

    int count = 1;
    Unit unit = Unit::Years;

    // The new expiry. The 29th of February renewed by a year ends on the 28th; the 31st renewed
    // by a month ends on the last day of a shorter month.
    QDate extend(const QDate& expiry) const;
    QString text() const; // "1年", "3个月"
};

// Renewing customers from the expiry they had when the user chose them (never from today: an
// early renewal must not lose the days still paid for).
class Renewal {
public:
    // Renews each customer by the term, all in one transaction, one guarded update each: a
    // customer whose stored expiry is no longer the one given is left alone and reported.
    // Each customer renewed gets a renewal in the ledger in the same transaction, for the period
    // from its old expiry to the new one, of the payment's amount and cost or, where it gives
    // none, the customer's own price and cost. nullopt when the database failed or the payment
    // has a problem, and then nothing at all was written. The customers renewed are announced
    // together once the transaction is committed, and then their ledger.
    static std::optional<QList<CustomerRenewal>>
    renew(Database& database, const QList<CustomerRecord>& customers, const RenewalTerm& term,
          const RenewalPayment& payment = {QDate::currentDate(), {}, {}});
};
