#pragma once

#include <QDate>

struct RenewalSettings;

// How near a customer's expiry is: what the grid's colours, the due list and the start-up notice
// tell the user. An expiry the program cannot read (shown as the earliest date, 100年1月1日) is
// its own case, never "expired for nineteen centuries".
struct ExpiryStatus {
    enum class Urgency { Unreadable, Expired, Urgent, Reminder, Later };

    Urgency urgency = Urgency::Unreadable;
    // Days from today to the expiry: negative once expired, 0 on the day itself and when
    // unreadable.
    qint64 daysLeft = 0;

    static ExpiryStatus of(const QDate& expiry, const QDate& today,
                           const RenewalSettings& settings);
    // Whether the program can read the expiry as a real date.
    static bool isReadable(const QDate& expiry);
};
