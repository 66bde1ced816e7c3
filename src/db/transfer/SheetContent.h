#pragma once

#include "db/transfer/ImportSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One sheet of a workbook as texts, read by a spreadsheet reader (WorkbookReading): its rows
// that hold anything, each with its row number as the spreadsheet shows it (from 1), and the
// cells merged into one. A number comes as its digits (13800138000, never 1.38E+10 or
// 13800138000.0), a date cell as 2026-12-18, a formula as the result the spreadsheet saved.
struct SheetContent {
    struct Merge {
        int firstRow = 0; // as the spreadsheet numbers them, from 1
        int lastRow = 0;
        int firstColumn = 0; // from 0
        int lastColumn = 0;
    };

    QStringList sheetNames; // every sheet of the workbook, in its order
    std::vector<SourceRow> rows;
    QList<Merge> merges;
    // Why the workbook cannot be read, in the program's words naming the file; empty when read.
    QString error;
};

// The text a spreadsheet's number stands for: as many digits as spreadsheets show (15
// significant), no exponent, no trailing zeros after the point.
QString spreadsheetNumberText(double value);
