#pragma once

#include "shell/OnFirstUse.h"

#include <QObject>

class AccountWindow;
class BackupScheduler;
class CustomerDeletion;
class Database;
class DatabaseMigration;
class CustomerGrid;
class CustomerForm;
class Dialogs;
class DueListWindow;
class GridPrinting;
class ImportWindow;
class PasswordChange;
class RestoreWindow;
class SearchPanel;
class StatisticsWindow;
struct MainForm;

// The window's commands and the guards in front of them. Every entry point (the toolbar, the
// hidden operation menu, the two pop-up menus, a double-click on the grid) runs a command here,
// connected in the constructor by the entry's own pointer in the form;
// its guard reads the page, the add/modify page's mode and the grid at that moment, and either
// hands over to the behaviour that does the work or says why not in an information box.
class Commands : public QObject {
    Q_OBJECT

public:
    Commands(MainForm& form, Dialogs& dialogs, CustomerGrid& grid, SearchPanel& search,
             CustomerForm& customerForm, CustomerDeletion& deletion, GridPrinting& printing,
             BackupScheduler& backups, OnFirstUse<RestoreWindow>& restore,
             PasswordChange& passwordChange, OnFirstUse<DueListWindow>& dueList,
             OnFirstUse<StatisticsWindow>& statistics, OnFirstUse<ImportWindow>& importing,
             DatabaseMigration& migration, OnFirstUse<AccountWindow>& account, Database& database,
             const QString& programFolder);

    void addCustomer();
    void viewModifyCustomer();
    // The customer with this number, chosen in another window, behind the same guard.
    void viewModifyCustomerNumbered(qint64 number);
    void deleteCustomer();
    void find();
    void print();
    void preview();
    void openSettingsPage();
    void leaveSettingsPage();
    void showAbout();
    void backUpNow();
    void openRestoreWindow();
    void changePassword();
    void showDueList();
    void showStatistics();
    // Saves the customers the grid has loaded, as shown, to a workbook or a CSV file.
    void exportCustomers();
    // Saves every entry of every customer's account, read from the database as it is now.
    void exportLedger();
    void importFromCsv();
    void importFromDatabase();
    // 客户账目 of the customer under the grid's cursor, of the one open on the modify page, or
    // of one chosen in another window.
    void openCursorCustomerAccount();
    void openOpenedCustomerAccount();
    void openCustomerAccount(qint64 number);

Q_SIGNALS:
    // The exit command: the window asks and closes.
    void exitRequested();
    // 刷新: every view reads what it shows again, keeping its category or search.
    void refreshRequested();

private:
    bool modifyModeOnEditPage() const;
    bool onMainPage() const;
    // The view/modify guard: closes the search panel, then refuses (and says why) while a
    // customer is open or another page than the main page is on view.
    bool mayOpenCustomer();
    void refuse(const QString& message);

    MainForm& m_form;
    Dialogs& m_dialogs;
    CustomerGrid& m_grid;
    SearchPanel& m_search;
    CustomerForm& m_customerForm;
    CustomerDeletion& m_deletion;
    GridPrinting& m_printing;
    BackupScheduler& m_backups;
    OnFirstUse<RestoreWindow>& m_restore;
    PasswordChange& m_passwordChange;
    OnFirstUse<DueListWindow>& m_dueList;
    OnFirstUse<StatisticsWindow>& m_statistics;
    OnFirstUse<ImportWindow>& m_importing;
    DatabaseMigration& m_migration;
    OnFirstUse<AccountWindow>& m_account;
    Database& m_database;
    QString m_programFolder; // where set.ini remembers the kind of file exported last
};
