#include "db/transfer/WorkbookReader.h"

#include "db/transfer/ImportLimits.h"
#include "db/transfer/SheetPacking.h"
#include "db/transfer/WorkbookReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Whether the file is an Office "compound file", the container an .xls is saved in (and an
// encrypted .xlsx).
bool isCompoundFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
           && file.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

SheetContent refused(const QString& error)
{
    SheetContent content;
    content.error = error;
    return content;
}

} // namespace

SheetContent readSheetHere(const QString& path, int sheetIndex)
{
    if (QFileInfo(path).size() > ImportLimits::largestSpreadsheetFile)
        return refused(QStringLiteral("文件“%1”超过 %2 MB，不像一份客户名单，没有读取。")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(ImportLimits::largestSpreadsheetFile / (1024 * 1024)));
    // An .xls saved under another name reads as what it is; in place of a workbook this
    // container holds an .xlsx or .ods locked with a password (readXls() says so).
    if (isCompoundFile(path))
        return workbookReading::readXls(path, sheetIndex);
    const bool xls = QFileInfo(path).suffix().toLower() == QLatin1String("xls");
    SheetContent content = xls ? workbookReading::readXls(path, sheetIndex)
                               : workbookReading::readOpenXmlOrOds(path, sheetIndex);
    if (xls && !content.error.isEmpty()) {
        SheetContent asOpenXml = workbookReading::readOpenXmlOrOds(path, sheetIndex);
        if (asOpenXml.error.isEmpty())
            content = std::move(asOpenXml);
    }
    return content;
}

bool readSheetToStandardOutput(const QString& path, int sheetIndex)
{
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly)
           && out.write(packedSheet(readSheetHere(path, sheetIndex))) >= 0 && out.flush();
}
