#pragma once

#include "db/Value.h"

#include <QList>

struct sqlite3;
struct sqlite3_stmt;

// Prepares a statement and binds its values: days as zero-padded ISO text, so that comparing
// and sorting the text goes by date. nullptr when the statement cannot be prepared or bound.
sqlite3_stmt* prepareBound(sqlite3* db, const QString& sql, const QList<Value>& binds);

// Binds the values to a prepared statement that was reset (or never run), replacing any bound
// before; false when their number does not match the statement's or a value cannot be bound.
bool bindAll(sqlite3_stmt* statement, const QList<Value>& binds);

// The ISO text a date is stored as: "2013-04-07", with " 14:07:09" only for a time of day.
QByteArray isoDateText(const QDateTime& dateTime);
