#pragma once

#include <QString>

class Dialogs;
class GridControl;

// Saves a grid as a CSV file: the header row, then every row that shows a record (column 0 not
// empty), in the order shown. Dates the program shows as 2026年12月17日 are written as
// 2026-12-17, which every spreadsheet reads as a date.
class GridExport {
public:
    GridExport(const GridControl& grid, Dialogs& dialogs);

    // Asks where to save, offering suggestedName in the user's documents folder, then writes
    // and tells the user where the file went or why it could not be written. True when saved.
    bool exportToCsv(const QString& suggestedName);
    // Writes the file without asking; the reason when it failed, empty when it was written.
    QString writeCsv(const QString& path) const;

private:
    const GridControl& m_grid;
    Dialogs& m_dialogs;
};
