#pragma once

#include "db/CustomerFilter.h"

#include <QObject>

class Database;
class Dialogs;
class SoundPlayer;
struct MainForm;

// The floating search panel over the customer grid: finds customers by one field, exactly or
// by a contained text, optionally within an expiry-date range sorted by expiry date, and shows
// them by asking for the grid to show them.
class SearchPanel : public QObject {
    Q_OBJECT

public:
    SearchPanel(MainForm& form, Database& database, Dialogs& dialogs, SoundPlayer& sounds);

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

Q_SIGNALS:
    // A search found customers: the grid is to show them, before the panel reports the count.
    void customersFound(const CustomerFilter& filter);

private:
    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
    SoundPlayer& m_sounds;
};
