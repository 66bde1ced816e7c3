#pragma once

#include "report/PrinterChooser.h"

#include <QPageLayout>
#include <QString>

// Answers the print dialog for a test. OK with an outputFile turns the printer into a PDF
// writer of that file with the copies and the orientation asked for; OK without one keeps whatever
// the printer was set to, as a user confirming the previous choice does; Cancel leaves it alone.
class FakePrinterChooser : public PrinterChooser {
public:
    bool choosePrinter(QPrinter& printer) override;

    bool accept = true;
    QString outputFile;
    int copies = 1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int shown = 0; // how often the dialog came up
};
