#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One entry of the ledger: money that came in (or went back) for a customer, with what it paid
// for as it was on the day. Entries are appended and never rewritten; voiding one is the only
// change ever made to it.
struct LedgerEntry {
    enum class Kind { Purchase, Renewal, Payment, Refund, Adjustment };

    qint64 number = 0; // 0 before it is written
    qint64 customerNumber = 0;
    Kind kind = Kind::Purchase;
    QDate receivedOn;
    // In fen. A refund is stored positive (its kind gives the sign); an adjustment carries its
    // own sign.
    qint64 amountCents = 0;
    qint64 costCents = 0;
    QDate periodFrom, periodTo; // invalid when the entry pays for no period
    QString spaceType, hostName, domain, note;
    bool fromCustomerList = false; // made from the customer list when the ledger was first built
    QDateTime voidedAt;            // invalid while valid
    QString voidReason, voidedBy, writtenBy;
    QDateTime writtenAt;

    bool isVoided() const { return voidedAt.isValid(); }
    // What the entry adds to income and to cost: a refund takes away, the rest add as stored.
    qint64 signedAmountCents() const;
    qint64 signedCostCents() const;
    static QString kindName(Kind kind);
    // The earliest day money can have come in: the ledger's days, like the program's dates,
    // begin in 1900, and an earlier one is a typing slip.
    static QDate earliestReceivedOn() { return QDate(1900, 1, 1); }
};
