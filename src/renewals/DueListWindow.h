#pragma once

#include <QDialog>

class Clock;
class DataChanges;
class Database;
class Desktop;
class Dialogs;
class PrinterChooser;
struct MainForm;

// 到期提醒: the customers whose service has lapsed or lapses soon, with what renewing them
// brings in, and the work on them: renew, open, copy the contact line, remind by mail, print,
// export. A window of its own beside the main window, kept up to date while it is open.
class DueListWindow : public QDialog {
    Q_OBJECT

public:
    DueListWindow(MainForm& form, Database& database, Dialogs& dialogs, const Clock& clock,
                  Desktop& desktop, PrinterChooser& chooser, DataChanges& changes,
                  const QString& programFolder);
    ~DueListWindow() override;

    void openDueList();

Q_SIGNALS:
    // The user wants this customer on the add/modify page.
    void openCustomerRequested(qint64 bh);
};
