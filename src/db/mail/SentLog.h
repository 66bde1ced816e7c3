#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// The log of reminders sent by mail, on either engine. A reminder is claimed before its message
// goes: the claim writes its row as 'sending', and the table's unique key on customer, expiry and
// step lets exactly one writer have it, also when two seats send at once. After the send the row
// says how it went. So a program killed in the middle of a batch leaves at most the message in
// flight as 'sending'; a later claim takes it over once it is clearly abandoned, and its log says
// it may have gone twice. A renewal moves the expiry, so the steps of the new one start afresh.
class SentLog {
public:
    enum class Outcome { Sending, Sent, Failed };

    struct Entry {
        qint64 id = 0;
        qint64 customer = 0;
        QString hostName; // empty when the customer was deleted since
        QString domain;
        QDate expiry;
        int step = 0;
        QString address;
        QDateTime started; // UTC
        QDateTime finished;
        Outcome outcome = Outcome::Sending;
        QString reply;
        // Left 'sending' by a send that never finished: the message may or may not have gone.
        bool interrupted = false;
    };

    struct Filter {
        std::optional<qint64> customer;
        QString text; // in the address, host name or domain
        std::optional<Outcome> outcome;
        std::optional<QDate> from; // sending started on or after (local day)
        std::optional<QDate> to;   // on or before
    };

    enum class Claim {
        Claimed,
        Retried,           // the earlier attempt failed
        AfterInterruption, // the earlier attempt never finished and may have gone
        Taken,             // sent already, or in flight from another seat
        Error,             // the database failed
    };

    // A row left 'sending' longer than this was abandoned: no send waits that long for its
    // server (the longest answer time is ten minutes).
    static constexpr int abandonedAfterSeconds = 15 * 60;

    // The token of a claim is its start time, which record() needs to find the row it owns.
    static Claim claim(Database& database, qint64 customer, const QDate& expiry, int step,
                       const QString& address, const QDateTime& now);
    // The outcome of the claimed row; false when the database failed or the row is no longer
    // this claim's.
    static bool record(Database& database, qint64 customer, const QDate& expiry, int step,
                       const QDateTime& claimedAt, Outcome outcome, const QString& reply,
                       const QDateTime& now);

    // Newest first; nullopt when the database could not be read.
    static std::optional<QList<Entry>> read(Database& database, const Filter& filter,
                                            const QDateTime& now);

    static QString outcomeText(const Entry& entry);
    static QString timeText(const QDateTime& utc);
};
