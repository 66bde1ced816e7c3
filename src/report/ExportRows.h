#pragma once

#include <QString>
#include <QStringList>

// The rows an export writes: a header, then the rows in the order the user sees them, handed
// out one at a time so that a list read from the database page by page never has to be held
// whole. A grid, a list of entries and the ledger's table each give their rows this way, and
// GridExport writes them all alike.
class ExportRows {
public:
    virtual ~ExportRows() = default;

    virtual QStringList header() = 0;
    // How many rows there are, for the progress; read once before the first row.
    virtual qint64 count() = 0;
    // Back before the first row: every export reads them all from the start.
    virtual void rewind() = 0;
    // The next row into `cells`; false after the last one, and when reading failed.
    virtual bool next(QStringList& cells) = 0;
    // Why reading stopped before the last row, in the program's words; empty when it did not.
    virtual QString failure() const { return QString(); }
    // Rows too many to hold whole, which no import of the program reads back: a workbook of
    // them is written a row at a time, its texts in their cells (XlsxWriter::Texts::InCells).
    virtual bool tooManyToHold() const { return false; }
};
