#pragma once

#include "db/ImportRowCheck.h"

#include <QSet>
#include <QString>

class ImportSource;
class QTableWidget;

// The first rows of a source as they will be imported, every problem marked where it is: the
// cell tinted (red for a row that will be skipped, yellow for a note) with the reason as its
// tool tip, and a line that sums up what the rows hold.
class ImportPreview {
public:
    static constexpr int previewRows = 50;

    explicit ImportPreview(QTableWidget* table) : m_table(table) {}

    // Reads the source from its start and shows its first rows; the summary line, or the
    // source's error when it cannot be read.
    QString show(ImportSource& source, const ImportRowCheck& check,
                 const QSet<QString>& existingKeys, bool importDuplicates);

private:
    QTableWidget* m_table;
};
