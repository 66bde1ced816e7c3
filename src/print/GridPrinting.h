#pragma once

#include "report/GridReport.h"

#include <QObject>

class Clock;
class Dialogs;
class PrinterChooser;
struct MainForm;

// Printing and previewing the customer grid as the report "客户信息列表".
class GridPrinting : public QObject {
    Q_OBJECT

public:
    GridPrinting(MainForm& form, Dialogs& dialogs, Clock& clock, PrinterChooser& chooser,
                 const QString& programFolder);

    // The report's title, footer and preview settings; applied before every job.
    void setPrintTitle();
    void printCustomerList();
    void previewCustomerList();

private:
    MainForm& m_form;
    GridReport m_report;
};
