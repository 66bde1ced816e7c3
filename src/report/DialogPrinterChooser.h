#pragma once

#include "report/PrinterChooser.h"

// The system's print dialog, offering the printer and the number of copies only: the report
// always prints whole, and to paper.
class DialogPrinterChooser : public PrinterChooser {
public:
    bool choosePrinter(QPrinter& printer) override;
};
