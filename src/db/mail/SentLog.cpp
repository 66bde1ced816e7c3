/*
 * Keeps one row per customer, expiry and step in sent_reminders and moves it from 'sending' to
 * 'sent' or 'failed'. claim() inserts the row or takes over a failed or abandoned one, and
 * record() closes it, provided it still carries the start time of that claim. Ownership is decided
 * by how many rows a guarded statement changed, not by reading first. Times are stored as UTC text
 * whose alphabetical order is their order in time, which the comparisons in claim() and read()
 * rely on.
 */
#include "db/mail/SentLog.h"

#include "db/Customers.h"
#include "db/Database.h"

namespace {

// These words are stored in the table and compared in SQL. Changing one would leave existing rows
// that claim() no longer takes over.
const QString sendingText = QStringLiteral("sending");
const QString sentText = QStringLiteral("sent");
const QString failedText = QStringLiteral("failed");

QString stored(SentLog::Outcome outcome)
{
    switch (outcome) {
    case SentLog::Outcome::Sending:
        return sendingText;
    case SentLog::Outcome::Sent:
        return sentText;
    case SentLog::Outcome::Failed:
        return failedText;
    }
    return failedText;
}

// fromString() yields a local time; setTimeSpec() then relabels the same digits as UTC without
// shifting them. A text that does not parse, as for a send not finished, gives an invalid time.
QDateTime readTime(const Value& value)
{
    QDateTime time =
        QDateTime::fromString(value.textValue(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

// The three placeholders are filled by keyBinds(), in the same order; change both together.
QString keyCondition() { return QStringLiteral(" where customer = ? and expiry = ? and step = ?"); }

QList<Value> keyBinds(qint64 customer, const QDate& expiry, int step)
{
    return {Value::integer(customer), Value::day(expiry), Value::integer(step)};
}

} // namespace

// Fixed width with leading zeros, largest unit first, so that text compares like time. Fractions
// of a second are dropped, and the same moment gives the same text in claim() and record().
QString SentLog::timeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Tries three statements in turn: insert a new row, take over a failed one, take over an abandoned
// one. The first that changes a row decides the answer. A database error ends the attempt at once.
SentLog::Claim SentLog::claim(Database& database, qint64 customer, const QDate& expiry, int step,
                              const QString& address, const QDateTime& now)
{
    const Value started = Value::text(timeText(now));
    const std::optional<qint64> inserted = database.executeCounted(
        {QStringLiteral("insert into sent_reminders (customer, expiry, step, address, started, "
                        "outcome) values (?, ?, ?, ?, ?, ?) "
                        "on conflict (customer, expiry, step) do nothing"),
         {Value::integer(customer), Value::day(expiry), Value::integer(step), Value::text(address),
          started, Value::text(sendingText)}});
    if (!inserted)
        return Claim::Error;
    // No row inserted means the key exists already; the updates below find out in what state.
    if (*inserted > 0)
        return Claim::Claimed;
    // Taking the row over is one guarded update: of two seats, one changes it and the other
    // finds it no longer failed or abandoned.
    const QString takeOver =
        QStringLiteral("update sent_reminders set outcome = ?, started = ?, address = ?, "
                       "finished = null, reply = null")
        + keyCondition();
    // The binds follow the placeholders: three for the set part, three for the key, then those of
    // the guard added at each call.
    QList<Value> binds = {Value::text(sendingText), started, Value::text(address)};
    binds += keyBinds(customer, expiry, step);
    std::optional<qint64> taken = database.executeCounted(
        {takeOver + QStringLiteral(" and outcome = ?"), binds + QList{Value::text(failedText)}});
    if (!taken)
        return Claim::Error;
    if (*taken > 0)
        return Claim::Retried;
    // At 12:00:00 the limit is 11:45:00: a row started at 11:44:59 is taken over, one started at
    // 11:45:00 is not. The new start time also takes the row from its former owner, whose late
    // record() then matches nothing.
    const Value abandoned = Value::text(timeText(now.addSecs(-abandonedAfterSeconds)));
    taken = database.executeCounted({takeOver + QStringLiteral(" and outcome = ? and started < ?"),
                                     binds + QList{Value::text(sendingText), abandoned}});
    if (!taken)
        return Claim::Error;
    // No change here means the row was sent, is still in flight, or went to another seat in the
    // meantime.
    return *taken > 0 ? Claim::AfterInterruption : Claim::Taken;
}

bool SentLog::record(Database& database, qint64 customer, const QDate& expiry, int step,
                     const QDateTime& claimedAt, Outcome outcome, const QString& reply,
                     const QDateTime& now)
{
    QList<Value> binds = {Value::text(stored(outcome)), Value::text(timeText(now)),
                          Value::text(reply)};
    binds += keyBinds(customer, expiry, step);
    // The guard: the row must still be 'sending' and carry this claim's start time. Without it a
    // slow sender could overwrite the outcome of whoever took the row over.
    binds += {Value::text(sendingText), Value::text(timeText(claimedAt))};
    const std::optional<qint64> changed = database.executeCounted(
        {QStringLiteral("update sent_reminders set outcome = ?, finished = ?, reply = ?")
             + keyCondition() + QStringLiteral(" and outcome = ? and started = ?"),
         binds});
    return changed && *changed != 0;
}

std::optional<QList<SentLog::Entry>> SentLog::read(Database& database, const Filter& filter,
                                                   const QDateTime& now)
{
    const QString customers = QString(Customers::table());
    const QString number = customers + u'.' + Customers::numberColumn();
    const QString hostName = customers + u'.' + Customers::column(CustomerField::HostName);
    const QString domain = customers + u'.' + Customers::column(CustomerField::Domain);
    // The left join keeps the entries of customers deleted since; an inner join would drop them
    // from the log.
    QString sql = QStringLiteral("select s.id, s.customer, %1, %2, s.expiry, s.step, s.address, "
                                 "s.started, s.finished, s.outcome, s.reply "
                                 "from sent_reminders s left join %3 on %4 = s.customer")
                      .arg(hostName, domain, customers, number);
    QStringList conditions;
    QList<Value> binds;
    if (filter.customer) {
        conditions << QStringLiteral("s.customer = ?");
        binds << Value::integer(*filter.customer);
    }
    if (filter.outcome) {
        conditions << QStringLiteral("s.outcome = ?");
        binds << Value::text(stored(*filter.outcome));
    }
    if (filter.from) {
        conditions << QStringLiteral("s.started >= ?");
        // The day begins at local midnight, which is then turned into UTC. At UTC+8, 10 June
        // starts at 16:00:00 on 9 June.
        binds << Value::text(timeText(QDateTime(*filter.from, QTime(0, 0))));
    }
    if (filter.to) {
        conditions << QStringLiteral("s.started < ?");
        // The start of the following day, excluded, so that the whole last day counts.
        binds << Value::text(timeText(QDateTime(filter.to->addDays(1), QTime(0, 0))));
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Services of one message share a start time, so the id settles their order.
    sql += QStringLiteral(" order by s.started desc, s.id desc");
    Recordset rows = database.query({sql, binds});
    if (!rows.isOpen())
        return std::nullopt;
    // The same limit and strict comparison as in claim(), so an entry shown as interrupted is one
    // that a claim at this moment could take over.
    const QString abandonedBefore = timeText(now.addSecs(-abandonedAfterSeconds));
    const QString text = filter.text.trimmed();
    QList<Entry> entries;
    for (; !rows.atEnd(); rows.next()) {
        Entry entry;
        // Fields are counted from 1 in the order of the select list above; a column added there
        // shifts those after it.
        entry.id = rows.field(1).toCount();
        entry.customer = rows.field(2).toCount();
        entry.hostName = rows.field(3).textValue();
        entry.domain = rows.field(4).textValue();
        entry.expiry = rows.field(5).toDate().date();
        entry.step = int(rows.field(6).toCount());
        entry.address = rows.field(7).textValue();
        entry.started = readTime(rows.field(8));
        entry.finished = readTime(rows.field(9));
        const QString outcome = rows.field(10).textValue();
        // A text that is none of the known words is shown as failed.
        entry.outcome = outcome == sentText      ? Outcome::Sent
                        : outcome == sendingText ? Outcome::Sending
                                                 : Outcome::Failed;
        entry.reply = rows.field(11).textValue();
        entry.interrupted =
            entry.outcome == Outcome::Sending && rows.field(8).textValue() < abandonedBefore;
        // Compared here rather than with a pattern: the engines escape wildcards differently.
        if (!text.isEmpty() && !entry.address.contains(text, Qt::CaseInsensitive)
            && !entry.hostName.contains(text, Qt::CaseInsensitive)
            && !entry.domain.contains(text, Qt::CaseInsensitive))
            continue;
        entries.append(std::move(entry));
    }
    return entries;
}

QString SentLog::outcomeText(const Entry& entry)
{
    switch (entry.outcome) {
    case Outcome::Sent:
        return QStringLiteral("已发送");
    case Outcome::Failed:
        return QStringLiteral("发送失败");
    case Outcome::Sending:
        return entry.interrupted ? QStringLiteral("发送中断（可能已发出）")
                                 : QStringLiteral("正在发送");
    }
    return QString();
}
