#pragma once

#include <QObject>

class CustomerForm;
class DataChanges;
class Database;
class Dialogs;
struct MainForm;

// Deleting customers: the one in the grid's cursor row from the main page, or the one open for
// modifying on the add/modify page. The deletion is announced: the grid drops the row in place
// (it is not reloaded), and the page of a deleted customer on view goes back to the main page.
class CustomerDeletion : public QObject {
    Q_OBJECT

public:
    CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs, DataChanges& changes,
                     const CustomerForm& customerForm);

    // The customer open for modifying, after the user confirms.
    void deleteViewedCustomer();
    // The customer in that grid row, after the user confirms.
    void deleteCustomerAt(int row);

private:
    // Deletes the customer that grid row shows; when the database refuses, the user is told
    // and nothing has changed.
    void deleteCustomerRow(int row);
    void deleteCustomerNumbered(qint64 bh, const QString& hostName);

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    DataChanges& m_changes;
    const CustomerForm& m_customerForm;
};
