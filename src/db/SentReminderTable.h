#pragma once

#include "db/Dialect.h"

// The table of reminders sent by mail, on both engines: one row per customer, expiry and step,
// which its unique key keeps to one, so that the database and not a window decides that a
// reminder never goes twice. A file or server from before the table gets it on first use.
namespace sentReminderTable {

inline constexpr const char* name = "sent_reminders";

// The statements that make the table and its index where they are missing, for the engine.
const char* createStatements(Dialect dialect);

} // namespace sentReminderTable
