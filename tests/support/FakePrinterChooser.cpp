#include "FakePrinterChooser.h"

#include <QPrinter>

bool FakePrinterChooser::choosePrinter(QPrinter& printer)
{
    ++shown;
    if (!accept)
        return false;
    if (!outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        printer.setCopyCount(copies);
        if (orientation)
            printer.setPageOrientation(*orientation);
    }
    return true;
}
