#pragma once

#include "db/CustomerFilter.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <array>
#include <optional>
#include <vector>

class Database;
class Dialogs;
class Recordset;
struct CustomerRecord;
struct CustomerRenewal;
struct StoredCustomer;
class SearchProgress;
struct MainForm;

// The customer grid of the main page: one row per customer under the header row, filled
// from the database, and its mouse handling.
class CustomerGrid : public QObject {
    Q_OBJECT

public:
    CustomerGrid(MainForm& form, Database& database, Dialogs& dialogs, SearchProgress& progress);

    static constexpr int columnCount = 12;
    static constexpr int expiryColumn = 8; // 到期时间

    void setupCustomerGridHeader();
    // Shows the customers that satisfy the filter (every customer without one). A pending
    // search waiting in the tag of 查找按钮 gives the rows and their order for this one load.
    // When a statement fails the grid keeps what it showed.
    void loadCustomerGrid(const CustomerFilter& filter = {});
    // Reads again the customers the grid shows, in the same order: the same category or the
    // same search, with what others have added, changed or deleted since.
    void reloadCustomerGrid();
    // No customers to show. `chosen` says which ones were asked for, so that a reload looks
    // for them again.
    void emptyCustomerGrid(const CustomerFilter& chosen = {});
    // A saved change shows in the customer's row, which keeps its place even where it no
    // longer matches what the grid was filtered by.
    void showModifiedCustomer(const CustomerRecord& customer);
    // A customer as another seat left it, found while working on it here: its row shows it, in
    // place like a saved change.
    void showStoredCustomer(const StoredCustomer& customer);
    // The deleted customer's row goes; the grid is not read again.
    void removeDeletedCustomer(qint64 number);
    // Renewed customers show their new expiry in their rows, which keep their places.
    void showRenewedCustomers(const QList<CustomerRenewal>& renewed);
    // Whether the grid's cursor stands on a row that shows a customer.
    bool cursorOnCustomer() const;
    // The first row that shows the customer numbered `number`, or -1.
    int rowOfCustomer(qint64 number) const;

Q_SIGNALS:
    // A double-click on a customer row: open it for viewing and modifying.
    void openCustomerRequested();

private:
    // Counts with one filter and reads the rows of the other (the same one with an order).
    void readCustomers(const CustomerFilter& counted, const CustomerFilter& read);
    void resetRows();
    // 1-based position in the result of the column each grid column shows.
    using ColumnPositions = std::array<int, columnCount>;
    void writeRow(int row, const Recordset& customer, const ColumnPositions& positions);
    void onRightButtonPressed(const QPoint& globalPosition);
    void onLeftButtonReleased();
    void onDoubleClicked();

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    SearchProgress& m_progress;
    // Scratch space for the row being written; kept between rows so it is allocated once.
    QByteArray m_rowUtf8;
    // The number each customer row shows (row 1 first), kept as the rows are written and
    // deleted, and the rows by number, made from it when a customer is looked for.
    std::vector<std::optional<qint64>> m_numbers;
    mutable QHash<qint64, int> m_rowOfNumber;
};
