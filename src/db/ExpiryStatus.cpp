#include "db/ExpiryStatus.h"

#include "db/Value.h"
#include "os/RenewalSettings.h"

bool ExpiryStatus::isReadable(const QDate& expiry)
{
    // Asked for every customer of a list: the day is made once.
    static const QDate earliest = Value::earliestDate().date();
    return expiry.isValid() && expiry > earliest;
}

ExpiryStatus ExpiryStatus::of(const QDate& expiry, const QDate& today,
                              const RenewalSettings& settings)
{
    if (!isReadable(expiry))
        return {};
    const qint64 days = today.daysTo(expiry);
    Urgency urgency = Urgency::Later;
    if (days < 0)
        urgency = Urgency::Expired;
    else if (days <= settings.urgentDays)
        urgency = Urgency::Urgent;
    else if (days <= settings.reminderDays)
        urgency = Urgency::Reminder;
    return {urgency, days};
}
