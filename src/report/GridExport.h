#pragma once

#include "common/TextCodec.h"

#include <QString>

class Dialogs;
class GridControl;
class QProgressDialog;

// Saves a grid as a CSV file: the header row, then every row that shows a record (column 0 not
// empty), in the order shown. Dates the program shows as 2026年12月17日 are written as
// 2026-12-17, which every spreadsheet reads as a date.
class GridExport {
public:
    GridExport(const GridControl& grid, Dialogs& dialogs);

    // Asks where to save, offering suggestedName in the user's documents folder and UTF-8 or
    // GBK, then writes and tells the user where the file went or why it could not be written.
    // A long list shows its progress and can be cancelled, leaving no file. True when saved.
    bool exportToCsv(const QString& suggestedName);
    // Writes the file without asking; the reason when it failed, empty when it was written.
    QString writeCsv(const QString& path, TextEncoding encoding = TextEncoding::Utf8) const;

    // The kinds of file offered, in the order of the save dialog's filters.
    static QString utf8Filter();
    static QString gbkFilter();

private:
    struct Outcome {
        bool cancelled = false;
        QString failure;
    };
    Outcome write(const QString& path, TextEncoding encoding, QProgressDialog* progress) const;
    int recordCount() const;

    const GridControl& m_grid;
    Dialogs& m_dialogs;
};
