#pragma once

#include "db/CustomerFilter.h"

#include <QObject>

class CustomerGrid;
class Database;
class Dialogs;
class SearchTextFilter;
class SoundPlayer;
struct MainForm;

// The floating search panel over the customer grid: finds customers by one field, exactly or
// by a contained text, optionally within an expiry-date range sorted by expiry date, and shows
// them in the grid.
class SearchPanel : public QObject {
    Q_OBJECT

public:
    SearchPanel(MainForm& form, Database& database, Dialogs& dialogs, SoundPlayer& sounds,
                CustomerGrid& grid);

    // Start-up: the filter that keeps the search text to what the field can match.
    void installSearchTextFilter();

    void toggleSearchPanel();
    // Hides and resets the panel, with its sound; nothing when it is not shown.
    void closeSearchPanel();
    void runSearch();
    void onSearchFieldChanged();

    // The filter that the panel's controls describe now; nullopt when there is nothing to
    // search for (no text and no date bound).
    std::optional<CustomerFilter> searchFilter() const;

private:
    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    SoundPlayer& m_sounds;
    CustomerGrid& m_grid;
};
