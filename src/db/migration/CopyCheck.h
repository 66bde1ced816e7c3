#pragma once

#include "db/migration/MigratedTables.h"

#include <QString>

class Database;

// Reads both databases again, row by row in number order, and compares every field of every
// migrated table with what the copy meant to write there: the proof, before anything is kept,
// that the target holds the same list.
class CopyCheck {
public:
    CopyCheck(Database& source, Database& target);

    // True when counts and every field match. Otherwise difference() says where, in the
    // program's words, unless progress said stop (cancelled()).
    bool matches(qint64 doneBefore, qint64 total, const MigrationProgress& progress);

    bool cancelled() const { return m_cancelled; }
    QString difference() const { return m_difference; }

private:
    bool compareTable(const MigratedTable& table, qint64& done, qint64 total,
                      const MigrationProgress& progress);

    Database& m_source;
    Database& m_target;
    bool m_cancelled = false;
    QString m_difference;
};
