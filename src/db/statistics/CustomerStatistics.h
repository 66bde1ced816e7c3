#pragma once

#include "db/CustomerFilter.h"
#include "db/MoneySum.h"
#include "db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// What a group of customers pays, costs and brings in.
struct StatisticsLine {
    qint64 customers = 0;
    // Amounts the number reader cannot read add nothing here; they are counted apart.
    MoneySum price;
    MoneySum cost;
    MoneySum profit;
};

// A customer whose stored amounts or dates the program cannot read: listed so the user can
// open the customer and correct them.
struct UnreadableCustomer {
    enum Field { Price = 1, Cost = 2, Profit = 4, PurchaseDate = 8, ExpiryDate = 16 };

    qint64 number = 0;
    QString hostName;
    int fields = 0; // the Field flags that could not be read
};

// The statistics window's figures for all customers or those of one space type, read with
// one statement over the columns they need.
struct CustomerStatistics {
    struct SpaceType {
        QString name; // as stored; empty for customers without one
        StatisticsLine line;
    };
    struct Year {
        int year = 0;
        StatisticsLine line;
    };
    struct Month {
        int year = 0;
        int month = 0;
        StatisticsLine line;
    };
    struct DueMonth {
        QDate month; // its first day
        qint64 customers = 0;
        MoneySum price;
    };

    StatisticsLine total;
    // Most customers first, then by name.
    QList<SpaceType> bySpaceType;
    // By purchase date, oldest first; customers whose purchase date is unreadable are left out.
    QList<Year> byYear;
    QList<Month> byMonth;
    // Twelve calendar months from today's: the customers whose service runs out from today to
    // the end of that month, with the prices that renewing them brings in. Expiries earlier in
    // today's month have lapsed already and belong to the due list, not here.
    QList<DueMonth> dueMonths;

    qint64 unreadablePrices = 0;
    qint64 unreadableCosts = 0;
    qint64 unreadableProfits = 0;
    qint64 unreadablePurchaseDates = 0;
    qint64 unreadableExpiryDates = 0;
    // In the order the engine gave them.
    QList<UnreadableCustomer> unreadable;

    // The figures of the customers the filter keeps; nullopt when the database could not be
    // read.
    // The one statement read() runs: the number and the fields the figures need.
    static Statement statement(const Statements& statements, const CustomerFilter& filter = {});
    static std::optional<CustomerStatistics> read(Database& database, const CustomerFilter& filter,
                                                  const QDate& today);
};
