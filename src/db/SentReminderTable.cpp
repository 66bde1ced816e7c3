/*
 * Holds the SQL that creates the sent_reminders table and its index in two spellings, which differ
 * in how the id numbers itself and otherwise only in letter case, so a column changed in one must
 * be changed in the other.
 */
#include "db/SentReminderTable.h"

namespace {

// Times are texts in UTC ("2027-01-04 07:44:29"): they sort as they read on every engine.
constexpr const char* sqliteStatements = R"(
CREATE TABLE IF NOT EXISTS sent_reminders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    customer INTEGER NOT NULL,
    expiry DATE NOT NULL,
    step INTEGER NOT NULL,
    address TEXT NOT NULL,
    started TEXT NOT NULL,
    finished TEXT,
    outcome TEXT NOT NULL,
    reply TEXT,
    UNIQUE (customer, expiry, step));
CREATE INDEX IF NOT EXISTS sent_reminders_started ON sent_reminders (started);
)";

// The same as db/schema/postgresql.sql makes.
constexpr const char* postgreSqlStatements = R"(
CREATE TABLE IF NOT EXISTS sent_reminders (
    id serial PRIMARY KEY,
    customer integer NOT NULL,
    expiry date NOT NULL,
    step integer NOT NULL,
    address text NOT NULL,
    started text NOT NULL,
    finished text,
    outcome text NOT NULL,
    reply text,
    UNIQUE (customer, expiry, step));
CREATE INDEX IF NOT EXISTS sent_reminders_started ON sent_reminders (started);
)";

} // namespace

const char* sentReminderTable::createStatements(Dialect dialect)
{
    // Every dialect but PostgreSQL gets the SQLite text. In both, the table comes before the index
    // built on it.
    return dialect == Dialect::PostgreSql ? postgreSqlStatements : sqliteStatements;
}
