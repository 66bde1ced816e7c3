/*
 * Reads one sheet of an .xls workbook through FreeXL into a SheetContent, and turns spreadsheet
 * numbers into text. readXls() opens the file, rules out a password, gathers the sheet names,
 * selects the sheet and checks the size it claims before it copies cells row by row. A failure on
 * the way returns at once with content.error set and no rows, and XlsHandle closes the workbook on
 * each of these returns.
 */
#include "common/TextHelpers.h"
#include "db/transfer/ImportLimits.h"
#include "db/transfer/WorkbookReading.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

#include <cmath>

namespace {

class XlsHandle {
public:
    ~XlsHandle()
    {
        // FreeXL asks to be closed even when opening failed.
        freexl_close(handle);
    }
    const void* handle = nullptr;
};

} // namespace

namespace workbookReading {

SheetContent readXls(const QString& path, int sheetIndex)
{
    SheetContent content;
    XlsHandle xls;
    const QByteArray file = QFile::encodeName(path);
    const int opened = freexl_open(file.constData(), &xls.handle);
    // A compound file without a workbook in it: what an .xlsx or .ods locked with a password
    // is saved as.
    if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND) {
        content.error = encrypted(path);
        return content;
    }
    if (opened != FREEXL_OK) {
        content.error = notASpreadsheet(path);
        return content;
    }
    // FreeXL opens a workbook locked with a password without error, and without a handle.
    unsigned int info = 0;
    // The order matters: the handle is tested before it is used, and info is looked at only once
    // the call has filled it.
    if (!xls.handle || freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK
        || info == FREEXL_BIFF_OBFUSCATED) {
        content.error = encrypted(path);
        return content;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        content.error = notASpreadsheet(path);
        return content;
    }
    for (unsigned int i = 0; i < sheets; ++i) {
        // A sheet whose name stays null is called Sheet1, Sheet2 and so on by its place, so the
        // list keeps one entry per sheet and sheetIndex still fits it.
        const char* name = nullptr;
        freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name);
        content.sheetNames.append(name ? QString::fromUtf8(name)
                                       : QStringLiteral("Sheet%1").arg(i + 1));
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The index is checked before it is narrowed to unsigned short. Selecting comes before the
    // dimensions because FreeXL answers for the active worksheet, as it does for the cell values
    // below.
    if (sheetIndex < 0 || sheetIndex >= int(sheets)
        || freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(sheetIndex))
               != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) {
        content.error = notASpreadsheet(path);
        return content;
    }
    const QString sheet = content.sheetNames.value(sheetIndex);
    // The format has room for 256 columns: a sheet claiming more was made to be refused.
    if (columns > ImportLimits::mostColumns) {
        // No cell has been read yet, so the message names row 1.
        content.error = tooManyColumns(path, sheet, 1);
        return content;
    }
    // Widened to 64 bits first, so that the product cannot wrap around and slip under the bound.
    if (qint64(rows) * columns > ImportLimits::mostSpreadsheetCells) {
        content.error = tooManyCells(path, sheet);
        return content;
    }
    for (unsigned int row = 0; row < rows; ++row) {
        SourceRow sourceRow;
        // Rows left out below leave gaps: if only the first and third hold text, the positions are
        // 1 and 3.
        sourceRow.position = qint64(row) + 1;
        bool anything = false;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, row, column, &value) != FREEXL_OK)
                continue;
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = spreadsheetNumberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Exactly as in the file: QString::fromUtf8 would drop a leading U+FEFF.
                if (value.value.text_value)
                    text = exactTextFromUtf8(QByteArrayView(value.value.text_value));
                break;
            // Other cell types leave the text empty and are skipped like blank cells.
            default:
                break;
            }
            if (text.isEmpty())
                continue;
            if (column >= ImportLimits::mostColumns) {
                content = {content.sheetNames, {}, {}, tooManyColumns(path, sheet, row + 1)};
                return content;
            }
            if (text.size() > ImportLimits::longestCell) {
                // Replacing the whole content keeps the sheet names but drops the rows gathered so
                // far, so an error never comes with part of a sheet.
                content = {content.sheetNames, {}, {}, cellTooLong(path, sheet, row + 1, column)};
                return content;
            }
            // Columns come in rising order, so this only grows the row: text in columns 0 and 3
            // gives four cells, the middle two empty.
            sourceRow.cells.resize(column + 1);
            sourceRow.cells[column] = text;
            // Cells of mere white space are kept, but do not make a row count as filled.
            anything = anything || !text.trimmed().isEmpty();
        }
        if (anything)
            content.rows.push_back(std::move(sourceRow));
    }
    return content;
}

} // namespace workbookReading

QString spreadsheetNumberText(double value)
{
    // Infinity and NaN have no digits to show; readXls() skips the empty text.
    if (!std::isfinite(value))
        return QString();
    // Whole numbers, phone and QQ numbers among them, as their digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as 0.3.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) {
        // The decimals are chosen to keep 15 significant digits: 0.00001234 has exponent -5, so 19
        // decimals are written and the zeros trimmed below. From 1e15 upwards the count would turn
        // negative, hence the floor of 0.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', qMax(0, 14 - exponent));
    }
    // Without a point the zeros are part of the number: 1000000000000000 must keep them.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}
