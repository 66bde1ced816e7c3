#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The money of a group of ledger entries, in fen, voided entries left out. Sums of integers,
// so every figure is exact however many entries add up.
struct LedgerLine {
    qint64 purchases = 0; // 新购 entries: new sales
    qint64 purchaseCents = 0;
    qint64 renewals = 0; // 续费 entries
    qint64 renewalCents = 0;
    // 新购 + 续费 + 收款 − 退款 ± 调整
    qint64 incomeCents = 0;
    qint64 costCents = 0;

    // What came in besides sales and renewals: 收款 − 退款 ± 调整.
    qint64 otherCents() const { return incomeCents - purchaseCents - renewalCents; }
    qint64 profitCents() const { return incomeCents - costCents; }
    void add(const LedgerLine& other);
};

// The services whose paid period ended in one month, and what became of them.
struct RenewalMonth {
    QDate month; // its first day
    qint64 expired = 0;
    // Renewed before the end of the month their service ran out in (early renewals included).
    qint64 renewedInTime = 0;
    // Renewed in a later month.
    qint64 renewedLate = 0;
    // Not renewed, and the last day paid for has passed.
    qint64 lapsed = 0;

    qint64 renewed() const { return renewedInTime + renewedLate; }
    // Not renewed yet, and still paid for: neither renewed nor lost.
    qint64 pending() const { return expired - renewed() - lapsed; }
    // Renewed ÷ (renewed + lapsed), in percent; nullopt while none has been decided.
    std::optional<double> ratePercent() const;
    void add(const RenewalMonth& other);
};

// What the ledger says the business received, cost and earned: by month and by year of the day
// the money came in, by space type, and how many of the services that ran out were renewed.
// Each table is grouped by the engine in one statement, so that the program reads a row per
// month or space type, never one per entry.
struct LedgerStatistics {
    struct Month {
        QDate month; // its first day
        LedgerLine line;
    };
    struct Year {
        int year = 0;
        LedgerLine line;
    };
    struct SpaceType {
        QString name; // as written with the entries; empty for entries without one
        LedgerLine line;
    };

    // Newest first. Today's month and year are always there, with nothing in them if need be,
    // so that "this month" and "this year" can be read off the top.
    QList<Month> byMonth;
    QList<Year> byYear;
    // Most income first, then by name.
    QList<SpaceType> bySpaceType;
    // Every valid entry; the month and year tables leave out entries whose day of receipt the
    // engine cannot read, which only a damaged file holds.
    LedgerLine total;
    // Today's month and the eleven before it, newest first: the services that ran out then.
    QList<RenewalMonth> renewalMonths;
    // Entries left out of every figure because they were voided.
    qint64 voidedEntries = 0;
    // Valid 新购 entries made from the customer list when the ledger was first built, from each
    // customer's purchase date and its price as it was then.
    qint64 fromCustomerList = 0;

    // The day the figures were read for, and its month and year in the tables.
    QDate today;
    const Month& thisMonth() const;
    const Year& thisYear() const;

    // The figures of the entries of one space type, or of all when spaceType is nullopt;
    // nullopt when the database could not be read.
    static std::optional<LedgerStatistics>
    read(Database& database, const std::optional<QString>& spaceType, const QDate& today);

    // The months alone: what read() fills byMonth and byYear from. nullopt on failure.
    static std::optional<QList<Month>>
    readMonths(Database& database, const std::optional<QString>& spaceType, const QDate& today);
};
