#pragma once

#include <QString>

// The [到期提醒] section of set.ini: how near an expiry must be to be urgent or worth a
// reminder, and the reminder mail. Read afresh on every load; a missing or unusable value means
// its default, so a typing mistake never hides an expiry.
struct RenewalSettings {
    // Expiring within this many days (today included) is urgent; 1 .. 365.
    int urgentDays = 7;
    // Expiring within this many days is worth a reminder; urgentDays .. 3650. A value below the
    // urgent days is unusable too: every urgent customer is also one to remind.
    int reminderDays = 30;
    // The reminder mail. {主机名}, {域名}, {到期时间} and {价格} stand for the customer's values;
    // "\n" written in set.ini starts a new line (an INI value is one line).
    QString mailSubject;
    QString mailBody;

    static RenewalSettings load(const QString& programFolder);
    static QString defaultMailSubject();
    static QString defaultMailBody();
};
