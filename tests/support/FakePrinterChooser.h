#pragma once

#include "report/PrinterChooser.h"

#include <QPageLayout>
#include <QString>

#include <optional>

// Answers the print dialog for a test. OK with an outputFile turns the printer into a PDF
// writer of that file with the copies and the orientation asked for (the paper's own orientation
// when none is asked for); OK without one keeps whatever
// the printer was set to, as a user confirming the previous choice does; Cancel leaves it alone.
class FakePrinterChooser : public PrinterChooser {
public:
    bool choosePrinter(QPrinter& printer) override;

    bool accept = true;
    QString outputFile;
    int copies = 1;
    std::optional<QPageLayout::Orientation> orientation;
    int shown = 0; // how often the dialog came up
};
