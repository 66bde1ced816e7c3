// moyuan-read-sheet <file> <sheet>: reads one sheet of a workbook (.xlsx, .xls, .ods) and writes
// it to standard output packed as IsolatedReading reads it back (SheetPacking). The import runs it instead of
// reading the file itself, so that a fault of the spreadsheet libraries on a damaged or crafted
// file ends this process and never the program (see src/db/transfer/IsolatedReading.h).
#include "db/transfer/WorkbookReader.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool sheetGiven = false;
    const int sheet = arguments.value(2).toInt(&sheetGiven);
    if (arguments.size() != 3 || !sheetGiven)
        return 2;
    return readSheetToStandardOutput(arguments[1], sheet) ? 0 : 1;
}
