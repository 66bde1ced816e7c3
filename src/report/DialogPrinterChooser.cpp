#include "report/DialogPrinterChooser.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

bool DialogPrinterChooser::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}
