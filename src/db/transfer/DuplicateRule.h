#pragma once

#include "db/transfer/ImportRowCheck.h"

#include <QHash>
#include <QSet>

// The duplicate rule of an import: a customer with the same host name and domain as one in
// the list, or as an earlier row of the same source, letter case and surrounding blanks aside.
// Whether such a row is skipped or imported anyway is chosen once for all.
class DuplicateRule {
public:
    DuplicateRule(QSet<QString> existingKeys, bool importDuplicates)
        : m_existing(std::move(existingKeys)), m_importDuplicates(importDuplicates)
    {
    }

    // Adds the duplicate problem to a row that passed its checks, and remembers the row.
    void apply(CheckedRow& row, qint64 position);

    static QString key(const QString& hostName, const QString& domain);

private:
    QSet<QString> m_existing;
    bool m_importDuplicates;
    QHash<QString, qint64> m_seen;
};
