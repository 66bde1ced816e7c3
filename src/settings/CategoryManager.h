#pragma once

#include <QObject>

#include <optional>

class Database;
class Dialogs;
struct MainForm;

// The space types on the settings page: their grid, and adding, renaming and deleting them
// A change is announced, for the tree and the add page's space-type list to follow. A type
// that customers use keeps its name and cannot be deleted.
class CategoryManager : public QObject {
    Q_OBJECT

public:
    CategoryManager(MainForm& form, Database& database, Dialogs& dialogs);

    void reloadCategoryGrid();
    void addCategory();
    void renameCategory();
    void deleteCategory();
    void onCategoryGridMouseUp();

private:
    // The cursor row of the grid and the category name on it; nullopt (after telling the user
    // to select one) when no category is selected.
    std::optional<int> selectedCategoryRow(const QString& nothingSelected);
    // True when customers still carry the name; a failed count is reported and counts as used.
    bool categoryInUse(const QString& name, const QString& refusal);
    // The selected category, which no customer carries: what renaming and deleting start from.
    // nullopt (after telling the user why) when none is selected or it is in use.
    struct Chosen {
        int row = 0;
        qint64 number = 0;
        QString name;
    };
    std::optional<Chosen> chooseUnusedCategory(const QString& nothingSelected,
                                               const QString& inUse);
    // Whether a category of this name exists; nullopt when it cannot be read (reported).
    std::optional<bool> categoryExists(const QString& name);
    // The entered name without any space; nullopt when cancelled or empty (reported).
    std::optional<QString> askName(const QString& title, const QString& prompt,
                                   const QString& initial);
    void showCategoryCount(qint64 count);

    MainForm& m_form;
    Database& m_database;
    Dialogs& m_dialogs;
};
