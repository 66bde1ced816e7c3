#pragma once

#include <QObject>

class CustomerForm;
class Database;
class Dialogs;
struct MainForm;
struct StoredCustomer;

// Deleting customers: the one in the grid's cursor row from the main page, or the one open for
// modifying on the add/modify page. The deletion is announced: the grid drops the row in place
// (it is not reloaded), and the page of a deleted customer on view goes back to the main page.
//
// Several seats may share the database. A customer is deleted only as the user was shown it
// (on the page, or in the grid row); when another seat changed it meanwhile, the user sees what
// changed and decides whether it goes as it is now, and one deleted elsewhere is told as such.
class CustomerDeletion : public QObject {
    Q_OBJECT

public:
    CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs,
                     const CustomerForm& customerForm);

    // The customer open for modifying, after the user confirms.
    void deleteViewedCustomer();
    // The customer in that grid row, after the user confirms.
    void deleteCustomerAt(int row);

private:
    // Deletes the customer that grid row shows, as it shows it.
    void deleteCustomerRow(int row);
    // Deletes the customer while it is stored as `shown`; when the database refuses, the user
    // is told and nothing has changed.
    void deleteAsShown(StoredCustomer shown, QString hostName);
    // Shows what another seat changed; true when the user wants the customer deleted as it is
    // now. Otherwise the views show it as it is now.
    bool deleteAsItIsNow(const StoredCustomer& now, const QStringList& changes);
    void tellDeletedElsewhere(qint64 number);

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    const CustomerForm& m_customerForm;
};
