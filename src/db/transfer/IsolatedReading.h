#pragma once

#include "db/transfer/SheetContent.h"

// Reads a sheet of a workbook made elsewhere in a process of its own (moyuan-read-sheet), where a
// fault of the spreadsheet libraries can neither touch the program's memory nor take the program
// down: fuzzing found FreeXL reading outside its buffers on a damaged .xls, and liborcus stopping
// the whole process on a failed assertion on a damaged .ods. The reader hands the sheet back on
// its standard output. A reader that dies, or hands back what cannot be read, gives the message
// of a damaged file; one that cannot be found or started says so.
SheetContent readSheetIsolated(const QString& path, int sheetIndex);
