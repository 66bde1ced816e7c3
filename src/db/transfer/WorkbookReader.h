#pragma once

#include "db/transfer/SheetContent.h"

// What the reader program moyuan-read-sheet does, in the library of the spreadsheet readers that
// only it (and the tests) link: the program itself reads a workbook through IsolatedReading.

// The sheet read here, a file larger than ImportLimits allows refused unread. A workbook is read
// as what it is whatever its name says: an .xls named .xlsx, an .xlsx named .xls (renamed, or
// saved so by a program).
SheetContent readSheetHere(const QString& path, int sheetIndex);

// The sheet read here, written to standard output. False when it could not be written whole.
bool readSheetToStandardOutput(const QString& path, int sheetIndex);
