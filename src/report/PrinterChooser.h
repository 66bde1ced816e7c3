#pragma once

class QPrinter;

// The system's print dialog, behind a seam so tests can answer it without a person.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    // Lets the user choose the printer and the number of copies on `printer`; false when the
    // user cancels.
    virtual bool choosePrinter(QPrinter& printer) = 0;
};
