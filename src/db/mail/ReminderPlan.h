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
    // A step is due from its day until the next step's day; the last one for a week. A day
    // missed (the computer was off) is caught up while the step lasts, and only the latest step
    // reached goes, never two at once. nullopt when no step is due.
    static std::optional<int> dueStep(const QList<MailSettings::Step>& steps, const QDate& expiry,
                                      const QDate& today);
    // For customers the user chose by hand: the latest step reached, or the first one when
    // none is reached yet.
    static int chosenStep(const QList<MailSettings::Step>& steps, const QDate& expiry,
                          const QDate& today);

    // The customers whose expiry lies where some step can be due.
    static std::optional<QList<CustomerRecord>>
    candidates(Database& database, const QList<MailSettings::Step>& steps, const QDate& today);
    // Groups the customers by address and step. `chosen` takes chosenStep for each, otherwise
    // customers with no due step are left out.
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
