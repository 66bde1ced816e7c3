#pragma once

#include "db/migration/MigratedTables.h"

#include <QString>
#include <QStringList>

class Database;

// Copies every row of the migrated tables from one open database into another, numbers kept.
// Rows go to the target many at a time, in one statement with bound values per batch, so a
// server across the network sees a few hundred round trips for 100,000 customers instead of
// one per customer. The caller holds the target's transaction.
class TableCopy {
public:
    TableCopy(Database& source, Database& target);

    // False when a statement failed (error() says which table) or progress said stop
    // (cancelled()). Progress counts rows from `doneBefore` up to `total`.
    bool copy(qint64 doneBefore, qint64 total, const MigrationProgress& progress);

    bool cancelled() const { return m_cancelled; }
    QString error() const { return m_error; }
    // The highest number copied into each table, in the order of migratedTables().
    const QList<qint64>& highestNumbers() const { return m_highest; }
    // The stored day texts the program cannot read, one line each ("第 12 号客户的到期时间：
    // “下个月”"), which arrived without a day.
    const QStringList& unreadableDays() const { return m_unreadableDays; }

private:
    bool copyTable(const MigratedTable& table, qint64& done, qint64 total,
                   const MigrationProgress& progress);
    bool insertBatch(const MigratedTable& table, const QList<Value>& values, int rows);

    Database& m_source;
    Database& m_target;
    bool m_cancelled = false;
    QString m_error;
    QList<qint64> m_highest;
    QStringList m_unreadableDays;
};
