#pragma once

#include "db/transfer/SheetContent.h"

// Reading the sheet at sheetIndex of a workbook, with kept libraries: .xlsx and .ods through
// liborcus's import interface (cells handed over one by one, no document model built), after
// libzip has looked at what the archive's parts expand to; .xls through FreeXL. Every bound of
// ImportLimits but the file's own size (readSheetHere() looks at it, and at which reader the
// file's first bytes ask for, before either reads) holds before and while the file is read: a
// file that goes beyond one, is encrypted or is no spreadsheet gets error() and no rows.
namespace workbookReading {

SheetContent readOpenXmlOrOds(const QString& path, int sheetIndex);
SheetContent readXls(const QString& path, int sheetIndex);

// Messages shared by both readers.
QString notASpreadsheet(const QString& path);
QString encrypted(const QString& path);
QString tooManyColumns(const QString& path, const QString& sheet, qint64 row);
QString tooManyCells(const QString& path, const QString& sheet);
QString cellTooLong(const QString& path, const QString& sheet, qint64 row, int column);

} // namespace workbookReading
