#pragma once

#include "db/transfer/ImportRowCheck.h"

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

    // The rows read and checked, their cells cut to what a preview cell shows. Made without a
    // widget, so that a thread of its own can read them while the window goes on.
    struct Rows {
        struct Row {
            qint64 position = 0;
            QStringList cells;
            QList<RowProblem> problems;
            bool refused = false;
        };
        QStringList header;
        QList<Row> rows;
        QString error; // the source's, when it could not be read
    };

    explicit ImportPreview(QTableWidget* table) : m_table(table) {}

    // Reads the source from its start and checks its first rows.
    static Rows read(ImportSource& source, const ImportRowCheck& check,
                     const QSet<QString>& existingKeys, bool importDuplicates);
    // Shows the rows; the summary line, or the source's error when it could not be read.
    QString show(const Rows& rows);

private:
    QTableWidget* m_table;
};
