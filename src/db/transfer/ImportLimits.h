#pragma once

#include <QtGlobal>

// How much one row of an import may bring in. A source is refused where it goes beyond these
// while it is read, before anything of it is held whole or shown: a file or a partner database
// can hold anything, and every customer the list keeps is read again at every start.
struct ImportLimits {
    // The longest text a cell may hold, in UTF-16 units: what the add page's boxes accept (they
    // set no maximum length of their own, so it is QLineEdit's), so that every imported
    // customer can be opened, changed and saved there like one typed in.
    static constexpr qsizetype longestCell = 32767;
    // The most columns a source may have. A customer has eleven fields and the files people
    // bring have a few more beside them; hundreds of columns is no customer list, and every
    // column costs the window a choice box and a preview column.
    static constexpr int mostColumns = 256;

    // A spreadsheet is read whole before its first row can be shown (its rows may come in any
    // order, and its texts stand in a table of their own), so what it may expand to is bounded
    // before anything of it is read. A list of 100,000 customers saved by a spreadsheet program
    // is a file of a few megabytes whose parts expand to some 60 MiB.
    static constexpr qint64 largestSpreadsheetFile = 128LL * 1024 * 1024;
    // The most one part of a workbook (a sheet, the table of its texts) may expand to.
    static constexpr qint64 largestSpreadsheetPart = 256LL * 1024 * 1024;
    // The most all the parts of a workbook together may expand to.
    static constexpr qint64 largestSpreadsheetContent = 384LL * 1024 * 1024;
    // The most cells a sheet may fill: a list of 100,000 customers fills 1.1 million, and each
    // cell costs some 60 bytes while the sheet is held.
    static constexpr qint64 mostSpreadsheetCells = 3'000'000;
    // More parts than this is no workbook a person made.
    static constexpr int mostSpreadsheetParts = 10000;
};
