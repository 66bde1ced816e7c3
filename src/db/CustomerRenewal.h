#pragma once

#include <QDate>
#include <QString>

// One customer's renewal and how it went. Renewals make it and the announcement of customers
// renewed together carries it, so it lives beside the announcer, which no feature is above.
struct CustomerRenewal {
    enum class Outcome {
        Renewed,
        // Another seat deleted the customer since the list was read: nothing is written.
        Deleted,
        // Another seat changed the expiry since (renewed it, say): renewing again from the old
        // date would give the wrong one, so nothing is written.
        ChangedElsewhere,
        // The stored expiry is no date: there is nothing to renew from.
        Unreadable,
    };

    qint64 number = 0;
    QString hostName;
    QDate oldExpiry;
    QDate newExpiry; // for ChangedElsewhere, the expiry the other seat left
    Outcome outcome = Outcome::Renewed;
};
