#pragma once

#include <QObject>

class CategoryTree;
class CustomerForm;
class Database;
class Dialogs;
class OperationLog;
class SearchPanel;
class SoundPlayer;
struct MainForm;

// Deleting customers: the one in the grid's cursor row from the main page, or the one open for
// modifying on the add/modify page. The grid row goes in place; the grid is not reloaded.
class CustomerDeletion : public QObject {
    Q_OBJECT

public:
    CustomerDeletion(MainForm& form, Database& database, Dialogs& dialogs, SoundPlayer& sounds,
                     CategoryTree& tree, SearchPanel& search, OperationLog& log,
                     CustomerForm& customerForm);

    void deleteSelectedCustomer();
    // Deletes the customer that grid row shows; false (after telling the user) when the
    // database refused, and then nothing has changed.
    bool deleteCustomerRow(int row);

private:
    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    SoundPlayer& m_sounds;
    CategoryTree& m_tree;
    SearchPanel& m_search;
    OperationLog& m_log;
    CustomerForm& m_customerForm;
};
