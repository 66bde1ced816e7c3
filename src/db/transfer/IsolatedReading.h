#pragma once

#include "db/transfer/SheetContent.h"

// Reads a sheet of a workbook made elsewhere in a process of its own (moyuan-read-sheet), where a
// fault of the spreadsheet libraries can neither touch the program's memory nor take the program
// down: fuzzing found FreeXL reading outside its buffers on a damaged .xls, and liborcus stopping
// the whole process on a failed assertion on a damaged .ods. The reader hands the sheet back on
// its standard output. A reader that dies, or hands back what cannot be read, gives the message
// of a damaged file; one that cannot be found or started says so.
SheetContent readSheetIsolated(const QString& path, int sheetIndex);

// The reading itself, as the reader does it in its own process: the sheet read here, a file
// larger than ImportLimits allows refused unread. A workbook is read as what it is whatever
// its name says: an .xls named .xlsx, an .xlsx named .xls (renamed, or saved so by a program).
SheetContent readSheetHere(const QString& path, int sheetIndex);

// What moyuan-read-sheet does: the sheet read here, written to standard output. False when it
// could not be written whole.
bool readSheetToStandardOutput(const QString& path, int sheetIndex);
