#include "db/ExpiryStatus.h"

#include "db/Value.h"
#include "os/RenewalSettings.h"

bool ExpiryStatus::isReadable(const QDate& expiry)
{
    return expiry.isValid() && expiry > Value::earliestDate().date();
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
