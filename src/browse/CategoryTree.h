#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>

class CustomerFilter;
class Database;
class QTreeWidgetItem;
struct MainForm;

// The tree of space types beside the customer grid: the root "全部-[N]", one node per
// category "name-[count]" with its number as item value, and under each category its customers'
// host names, made when the category is first opened. A click asks for the grid to be narrowed
// or for a customer's balloon; the tree itself shows neither.
class CategoryTree : public QObject {
    Q_OBJECT

public:
    CategoryTree(MainForm& form, Database& database);

    void rebuildCategoryTree();
    // Rebuilds from the database as it is now (other seats may have changed it) and puts the
    // selection back on the node it was on, as the program's own doing: nothing is loaded.
    void refreshCategoryTree();

    struct NodeText {
        QString name;
        QString count;
    };
    // "a-b-[3]" is the name a-b with the count text 3.
    static NodeText parseCategoryNodeText(const QString& text);

    // In-place changes that follow the category table between rebuilds.
    void appendCategoryNode(qint64 number, const QString& name);
    void renameCategoryNode(qint64 number, const QString& oldName, const QString& newName);
    void removeCategoryNode(qint64 number);
    // The category node with this number, or nullptr.
    QTreeWidgetItem* categoryNode(qint64 number) const;

    // Item values, images and the kind of a node, as the tree keeps them.
    static qint64 itemValue(const QTreeWidgetItem* item);
    static constexpr int rootImage = 1;
    static constexpr int categoryImage = 2;
    static constexpr int customerImage = 5;

Q_SIGNALS:
    // Any node became the current one, by the user or by the program.
    void currentNodeChanged();
    // The user clicked the root or a category: the grid is to show these customers, or none.
    void customersChosen(const CustomerFilter& filter);
    void noCustomersChosen(const CustomerFilter& filter);
    // The user clicked a customer node.
    void customerChosen(qint64 number, const QPoint& mouseOnScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Cause { Program, Mouse, Keyboard };

    QTreeWidgetItem* root() const;
    bool buildNodes(QTreeWidgetItem* top);
    void selectAgain(qint64 category, qint64 customer);
    void onSelectionChanged(QTreeWidgetItem* selected);

    MainForm& m_form;
    Database& m_database;
    Cause m_cause = Cause::Program;
    QPoint m_mouseOnScreen;
    // Loaded once and shared by every node that shows them.
    QIcon m_images[customerImage + 1];
};
