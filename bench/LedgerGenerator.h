#pragma once

#include <QDate>
#include <QString>

class Database;

// Ledger entries that look like a reseller's history, for the customers already in the
// database: each customer's 新购 on its purchase date and a 续费 a year at a time up to its
// expiry, paid a few weeks early or, now and then, a month or two late, stopping at today; a
// few refunds, adjustments and voided renewals. With `entries` above what that history holds,
// 收款 entries spread over the customers make up the rest, so a benchmark gets exactly that
// many; 0 writes the history alone. Written with one prepared insert in one transaction, the
// way the engine fills a table fastest. False, with the reason in *error, when a statement
// failed; nothing is then written.
bool writeLedgerEntries(Database& database, qint64 entries, const QDate& today, QString* error,
                        quint32 seed = 20260104);
