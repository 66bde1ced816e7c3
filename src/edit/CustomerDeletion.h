#pragma once

#include <QObject>

class CategoryTree;
class CustomerForm;
class Database;
class Dialogs;
class OperationLog;
class SoundPlayer;
struct MainForm;

// Deleting customers: the one in the grid's cursor row from the main page, or the one open for
// modifying on the add/modify page. The grid row goes in place; the grid is not reloaded.
class CustomerDeletion : public QObject {
    Q_OBJECT

public:
    CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs, SoundPlayer& sounds,
                     CategoryTree& tree, OperationLog& log, CustomerForm& customerForm);

    // The customer open for modifying, after the user confirms; the page then goes back to
    // the main page.
    void deleteViewedCustomer();
    // The customer in that grid row, after the user confirms.
    void deleteCustomerAt(int row);
    // Deletes the customer that grid row shows; false (after telling the user) when the
    // database refused, and then nothing has changed.
    bool deleteCustomerRow(int row);

private:
    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    SoundPlayer& m_sounds;
    CategoryTree& m_tree;
    OperationLog& m_log;
    CustomerForm& m_customerForm;
};
