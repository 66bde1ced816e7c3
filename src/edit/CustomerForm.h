#pragma once

#include "db/Customers.h"

#include <QObject>

#include <optional>

class Clock;
class Database;
class Dialogs;
struct MainForm;

// The add/modify page: one form for entering a new customer and for viewing and changing one
// opened from the grid. Its mode and the customer on view live in the page's controls: the
// save button's caption ("保存" or "修改保存"), the tag of the id label (the customer's number)
// and the tag of the save button (the grid row it was opened from). A saved customer is
// announced; the page knows none of the views that follow.
//
// Several seats may share the database. A save of an opened customer writes only while the
// stored row is still as it was opened; when another seat changed or deleted it meanwhile, the
// user sees what changed and decides before anything is written.
class CustomerForm : public QObject {
    Q_OBJECT

public:
    CustomerForm(MainForm& form, Database& database, Dialogs& dialogs, const Clock& clock);

    // True while a customer is open for modifying, whichever page is current.
    bool inModifyMode() const;

    void beginAddCustomer();
    // Opens the customer of the grid's cursor row. When that customer cannot be read (or no
    // longer exists) the user is told and the page stays as it was.
    void beginViewModifyCustomer();
    // Opens the customer numbered `number`, chosen in another window; gridRow is where the customer
    // grid shows it, -1 when it does not.
    void beginViewModifyCustomer(qint64 number, int gridRow);
    // The customer open for modifying as it was read; nullopt outside modify mode.
    const std::optional<StoredCustomer>& openedCustomer() const { return m_opened; }
    void saveCustomer();
    void computeProfit();
    void clearCustomerFields();
    void returnToMainPage();
    void reloadSpaceTypeCombo();
    // A category added meanwhile joins the end of the space-type list.
    void addSpaceType(const QString& name);
    // Another seat's version of a customer, found while working on it: when it is the one on
    // view, the page shows it and takes it as the version opened.
    void showChangedElsewhere(const StoredCustomer& now);
    // A customer was deleted: when it is the one on view, the page goes back to the main page.
    void leaveDeletedCustomer(qint64 number);

private:
    // Puts a stored customer into the page's fields and keeps its row as the one opened.
    void showStoredCustomer(const StoredCustomer& customer);
    CustomerRecord enteredCustomer() const;
    void addCustomer(const CustomerRecord& customer);
    void modifyCustomer(const CustomerRecord& customer);
    // Shows what another seat changed (its row is now `theirs`) and lets the user choose:
    // true to write the page over it; taking theirs puts it into the page.
    bool keepMineOver(const StoredCustomer& theirs);
    // The customer was deleted by another seat: adds the page as a new customer or drops it.
    void offerToAddAgain(const CustomerRecord& customer);

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    // The opened customer's row exactly as read when the page was filled (and again after the
    // user took another seat's version). The fields show what the user typed over it, so no
    // control can hold it; set only by showStoredCustomer, dropped when the page leaves modify
    // mode.
    std::optional<StoredCustomer> m_opened;
};
