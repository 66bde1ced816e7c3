#pragma once

#include "db/Customers.h"
#include "db/LedgerEntry.h"
#include "report/SlipReport.h"

#include <QDialog>

#include <memory>
#include <optional>

class Clock;
class Database;
class Dialogs;
class PrinterChooser;
class QLabel;
class QPushButton;
class QTreeWidget;
struct CustomerRenewal;

// 客户账目: every entry of one customer's account, oldest first (voided ones struck through,
// with why), what they add up to and when the service next expires; money received, refunded
// or corrected is written here, an entry voided with a reason, and the receipt of an entry
// printed, previewed or saved as PDF; the list is exported as a workbook or CSV, and the mail
// sent to the customer looked up. A window of its own beside the main window that reads again
// whenever the customer or its account changes, here or at another seat whose change reaches
// this one.
class AccountWindow : public QDialog {
    Q_OBJECT

public:
    AccountWindow(QWidget* parent, Database& database, Dialogs& dialogs, Clock& clock,
                  PrinterChooser& chooser, const QString& programFolder);
    ~AccountWindow() override;

    // Shows the account of the customer numbered `number`, read afresh.
    void openAccount(qint64 number);
    // The customer shown; 0 before an account was opened.
    qint64 customerNumber() const { return m_number; }

    // The changes this window follows: it reads again when they touch the customer shown.
    void followLedger(qint64 customerNumber);
    void followRenewals(const QList<CustomerRenewal>& renewed);
    // The customer numbered `number` was changed or deleted, here or elsewhere.
    void followCustomer(qint64 number);
    // Reads the customer and its entries again, when the window is open.
    void reloadAccount();

    void addPayment();
    void addRefund();
    void addAdjustment();
    void voidSelectedEntry();
    void printReceipt();
    void previewReceipt();
    void saveReceipt();
    // Saves the entries as the list shows them, every column, as a workbook or a CSV file.
    void exportEntries();

Q_SIGNALS:
    // 发送记录: the log of the mail sent to the customer numbered `customer`.
    void sentLogRequested(qint64 customer);

private:
    void buildControls();
    void loadAccount();
    void showEntries();
    void showTotals();
    void updateButtons();
    void addEntry(LedgerEntry::Kind kind);
    // The entry of the selected row; nullopt when none is selected.
    std::optional<LedgerEntry> selectedEntry() const;

    Database& m_database;
    Dialogs& m_dialogs;
    Clock& m_clock;
    QString m_programFolder;
    qint64 m_number = 0;
    // The customer as stored; nullopt once deleted (its entries still read).
    std::optional<CustomerRecord> m_customer;
    // What the list shows, row by row.
    QList<LedgerEntry> m_entries;
    SlipReport m_receipts;

    QLabel* m_heading = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_expiry = nullptr;
    QPushButton* m_payment = nullptr;
    QPushButton* m_refund = nullptr;
    QPushButton* m_adjustment = nullptr;
    QPushButton* m_void = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_sentLog = nullptr;
};
