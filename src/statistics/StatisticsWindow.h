#pragma once

#include "statistics/LedgerTables.h"
#include "statistics/StatisticsTables.h"

#include <QDialog>

#include <memory>
#include <vector>

class Clock;
class Database;
class Dialogs;
class GridReport;
class PrinterChooser;
class QComboBox;
class QLabel;
class QPushButton;
class GridControl;
class QTabWidget;
class QTimer;
class StatisticsCharts;
struct CustomerStatistics;

// 统计: how many customers, what they pay, cost and bring in, for all customers or one space
// type; by space type, by month and year of purchase, and the renewals due in the coming
// twelve months, as tables and charts; then what the ledger says was received, by month, year
// and space type, and how many services that ran out were renewed.
class StatisticsWindow : public QDialog {
    Q_OBJECT

public:
    // The paper the tables print on is kept in programFolder's set.ini.
    StatisticsWindow(QWidget* parent, Database& database, Dialogs& dialogs, Clock& clock,
                     PrinterChooser& chooser, const QString& programFolder = QString());
    ~StatisticsWindow() override;

    // Reads the space types and the figures afresh and shows the window beside the main one.
    void openStatistics();
    // After a change of the customers, the categories or the ledger: an open window reads
    // everything again once the change's other listeners are done, however many changes
    // came together (a renewal tells both of its customers and of its entries). A closed
    // window reads afresh when opened.
    void followChanges();

Q_SIGNALS:
    // The user wants this customer on the add/modify page.
    void openCustomerRequested(qint64 number);

private:
    bool reloadScopes();
    // Reads the figures of the chosen scope; a failed read leaves everything as it was shown.
    void reloadStatistics();
    void showSummary(const CustomerStatistics& statistics, const LedgerStatistics& ledger);
    // The grid on a tab: the customer tables first, the ledger's after them.
    GridControl* tableGrid(int tab) const;
    void openUnreadableCustomer();
    // "客户统计（独立主机，按空间类型）": what the table on view shows, for its printout and file.
    QString tableTitle() const;
    void printTable(bool preview);
    void exportTable();

    Database& m_database;
    Dialogs& m_dialogs;
    Clock& m_clock;
    QString m_programFolder; // where set.ini remembers the kind of file exported last
    QComboBox* m_scope;
    QLabel* m_summary;
    QTabWidget* m_tableTabs;
    StatisticsTables m_tables;
    LedgerTables m_ledgerTables;
    StatisticsCharts* m_charts;
    QPushButton* m_openButton;
    std::vector<std::unique_ptr<GridReport>> m_reports;
    QTimer* m_followTimer;
};
