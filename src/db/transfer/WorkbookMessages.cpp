#include "db/transfer/ImportLimits.h"
#include "db/transfer/WorkbookReading.h"

#include <QDir>

// The readers' messages, which the program also gives when the reader program fails: they live
// with the data library, the readers themselves only with the reader program.
namespace workbookReading {

QString notASpreadsheet(const QString& path)
{
    return QStringLiteral("文件“%1”不是能读取的电子表格（.xlsx、.xls 或 .ods），或者已经损坏。")
        .arg(QDir::toNativeSeparators(path));
}

QString encrypted(const QString& path)
{
    return QStringLiteral(
               "文件“%1”设有打开密码（已加密），无法读取。请在电子表格程序中取消密码后另存，"
               "再导入。")
        .arg(QDir::toNativeSeparators(path));
}

QString tooManyColumns(const QString& path, const QString& sheet, qint64 row)
{
    return QStringLiteral("文件“%1”的工作表“%2”第 %3 行超过 %4 列，不像一份客户名单，没有读取。")
        .arg(QDir::toNativeSeparators(path), sheet)
        .arg(row)
        .arg(ImportLimits::mostColumns);
}

QString tooManyCells(const QString& path, const QString& sheet)
{
    return QStringLiteral("文件“%1”的工作表“%2”超过 %3 万格，不像一份客户名单，没有读取。")
        .arg(QDir::toNativeSeparators(path), sheet)
        .arg(ImportLimits::mostSpreadsheetCells / 10000);
}

QString cellTooLong(const QString& path, const QString& sheet, qint64 row, int column)
{
    return QStringLiteral("文件“%1”的工作表“%2”第 %3 行第 %4 列的内容超过 %5 个字，没有读取。")
        .arg(QDir::toNativeSeparators(path), sheet)
        .arg(row)
        .arg(column + 1)
        .arg(ImportLimits::longestCell);
}

} // namespace workbookReading
