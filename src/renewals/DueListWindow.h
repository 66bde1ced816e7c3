#pragma once

#include "db/renewals/DueList.h"
#include "db/renewals/Renewal.h"
#include "report/GridReport.h"
#include "report/SlipReport.h"

#include <QDialog>

class Clock;
class Database;
class Desktop;
class Dialogs;
class GridControl;
class PrinterChooser;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;

// 到期提醒: the customers whose service has lapsed or lapses soon, with what renewing them
// brings in, and the work on them: renew, open, copy the contact line, remind by mail, print,
// export. A window of its own beside the main window, read again whenever the customers
// change while it is open.
class DueListWindow : public QDialog {
    Q_OBJECT

public:
    DueListWindow(QWidget* parent, Database& database, Dialogs& dialogs, Clock& clock,
                  Desktop& desktop, PrinterChooser& chooser, const QString& programFolder);
    ~DueListWindow() override;

    void openDueList();
    // Reads the list again for the span chosen, when the window is open.
    void reloadDueList();

    void renewSelectedCustomers();
    void openSelectedCustomer();
    void copyContactLine();
    void sendReminderMail();
    void printDueList();
    void previewDueList();
    void exportDueList();
    void openSelectedAccount();
    // 续费通知单 of the one selected customer: printed, previewed or saved as PDF.
    void printRenewalNotice();
    void previewRenewalNotice();
    void saveRenewalNotice();

Q_SIGNALS:
    // The user wants this customer on the add/modify page.
    void openCustomerRequested(qint64 number);
    // The user wants this customer's account.
    void accountRequested(qint64 number);
    // Reminders by mail to the chosen customers, the mail settings, the log of what was sent
    // (of one customer when one is chosen, -1 for all): the mail feature's, which this window
    // does not hold.
    void remindersRequested(const QList<CustomerRecord>& customers);
    void mailSettingsRequested();
    void sentLogRequested(qint64 customer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    std::optional<DueList::Days> chosenDays();
    void loadDueList();
    void showCustomers();
    // The customers of the selected rows, top to bottom.
    QList<CustomerRecord> selectedCustomers() const;
    void updateButtons();
    void reportRenewals(const QList<CustomerRenewal>& renewals);
    // The notice of the one selected customer; nullopt when not exactly one is selected.
    std::optional<PrintedSlip> selectedNotice() const;

    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    Desktop& m_desktop;
    QString m_programFolder;
    // What the list shows, row by row: the grid holds only texts.
    QList<CustomerRecord> m_customers;

    QComboBox* m_span = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QPushButton* m_show = nullptr;
    GridControl* m_grid = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_renew = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_mail = nullptr;
    QPushButton* m_account = nullptr;
    QPushButton* m_notice = nullptr;
    QMenu* m_noticeMenu = nullptr;
    QPushButton* m_remind = nullptr;
    QPushButton* m_mailSettings = nullptr;
    QPushButton* m_sentLog = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_export = nullptr;
    std::unique_ptr<GridReport> m_report;
    std::unique_ptr<SlipReport> m_noticeReport;
};
