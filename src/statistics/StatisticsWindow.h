#pragma once

#include <QDialog>

class Clock;
class Database;
class Dialogs;
class PrinterChooser;
struct MainForm;

// 统计: how many customers, what they pay, cost and bring in, for all customers or one space
// type; by space type, by month and year of purchase, and the renewals due in the coming
// twelve months, as tables and charts.
class StatisticsWindow : public QDialog {
    Q_OBJECT

public:
    StatisticsWindow(MainForm& form, Database& database, Dialogs& dialogs, const Clock& clock,
                     PrinterChooser& chooser);
    ~StatisticsWindow() override;

    void openStatistics();

Q_SIGNALS:
    // The user wants this customer on the add/modify page.
    void openCustomerRequested(qint64 bh);
};
