#pragma once

#include "db/mail/ReminderPlan.h"
#include "db/mail/SentLog.h"
#include "db/mail/SmtpTransport.h"

#include <QList>
#include <QString>

#include <functional>

class Clock;
class Database;

// Sends the messages of a plan one after the other, each claimed in the sent log before it goes
// and marked after, so that nothing goes twice for the same step and the log holds every send.
class ReminderSending {
public:
    struct Delivery {
        enum class State { Sent, Failed, AlreadySent, NotTried };
        PlannedReminder mail; // the services this message covered
        State state = State::NotTried;
        QString message;
        // Taken over from a send that was cut short: this message may have gone before.
        bool mayBeSecond = false;
    };

    struct Summary {
        QList<Delivery> deliveries;
        QList<UnsendableReminder> unsendable;
        // Why the batch stopped before its end (the server refused the login, say); empty when
        // every message was tried.
        QString stoppedBecause;
        bool cancelled = false;

        int count(Delivery::State state) const;
        // Whether everything that was to go went (customers without an address aside).
        bool allWent() const;
        // The messages to try again: those that failed or were not tried.
        QList<PlannedReminder> toRetry() const;
    };

    using Send = std::function<SmtpTransport::Result(const SmtpTransport::Mail&)>;
    // Told before each message (done of total); returns false to stop before it.
    using Progress = std::function<bool(int done, int total, const PlannedReminder& mail)>;

    static Summary run(Database& database, const ReminderPlan& plan, const MailSettings& settings,
                       const Send& send, const Clock& clock, const Progress& progress = {});

    // One line of the log a headless run writes, for one delivery or one customer left out.
    static QString line(const Delivery& delivery);
    static QString line(const UnsendableReminder& unsendable);
};
