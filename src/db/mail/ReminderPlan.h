#pragma once

#include "db/Customers.h"
#include "os/MailSettings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One message: to one address, for one step, listing every service of that address due in it.
struct PlannedReminder {
    QString address;
    int step = 0;
    QList<CustomerRecord> services; // soonest first
};

// A customer who is due but cannot be written to, and why.
struct UnsendableReminder {
    CustomerRecord customer;
    int step = 0;
    QString reason;
};

struct ReminderPlan {
    QList<PlannedReminder> mails;
    QList<UnsendableReminder> unsendable;
};

// Which reminders are due, and what each says.
class ReminderPlanner {
public:
    // The customers whose expiry lies where some step can be due.
    static std::optional<QList<CustomerRecord>>
    candidates(Database& database, const QList<MailSettings::Step>& steps, const QDate& today);
    // Groups the customers by address and step. A step is due from its day until the next
    // step's day, the last one for a week; customers with no due step are left out. `chosen`
    // (customers the user chose by hand) takes the latest step reached instead, or the first one
    // when none is reached yet.
    static ReminderPlan plan(const QList<CustomerRecord>& customers, const MailSettings& settings,
                             const QDate& today, bool chosen);

    // Every unknown placeholder of the steps' templates, in the user's words; empty when none.
    static QString templateError(const MailSettings& settings);

    struct Composed {
        QString subject;
        QString body;
    };
    static Composed compose(const PlannedReminder& mail, const MailSettings& settings,
                            const QDate& today);
};
