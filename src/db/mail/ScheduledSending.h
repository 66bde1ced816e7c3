#pragma once

#include <QString>

class Clock;
class KeyStore;
class QTextStream;

// `moyuan --send-reminders`: sends what is due without a window, for the user's timer. The
// database key and the mail password come from the keyring; what happens is written to `out`,
// one line each.
class ScheduledSending {
public:
    enum Status {
        EverythingWent = 0, // also when nothing was due, or sending by itself is off
        SomeFailed = 1,
        CouldNotStart = 2,
    };

    static Status run(const QString& programFolder, KeyStore& keys, const Clock& clock,
                      QTextStream& out);
};
