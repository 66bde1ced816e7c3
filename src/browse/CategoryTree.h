#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>

class CustomerGrid;
class Database;
class DetailBalloon;
class QTreeWidgetItem;
class SearchPanel;
struct MainForm;

// The tree of space types beside the customer grid: the root "全部-[N]", one node per
// category "name-[count]" with its bh as item value, and under each category its customers'
// host names, made when the category is first opened. Clicking narrows the grid or shows a
// customer's balloon.
class CategoryTree : public QObject {
    Q_OBJECT

public:
    CategoryTree(MainForm& form, Database& database, CustomerGrid& grid, SearchPanel& search,
                 DetailBalloon& balloon);

    void rebuildCategoryTree();

    struct NodeText {
        QString name;
        QString count;
    };
    // "a-b-[3]" is the name a-b with the count text 3.
    static NodeText parseCategoryNodeText(const QString& text);

    // In-place changes that follow the category table between rebuilds.
    void appendCategoryNode(const QString& name, qint64 bh);
    void renameCategoryNode(qint64 bh, const QString& oldName, const QString& newName);
    void removeCategoryNode(qint64 bh);
    // The category node with this bh, or nullptr.
    QTreeWidgetItem* categoryNode(qint64 bh) const;

    // Item values, images and the kind of a node, as the tree keeps them.
    static qint64 itemValue(const QTreeWidgetItem* item);
    static constexpr int rootImage = 1;
    static constexpr int categoryImage = 2;
    static constexpr int customerImage = 5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Cause { Program, Mouse, Keyboard };

    QTreeWidgetItem* root() const;
    bool buildNodes(QTreeWidgetItem* top);
    void onSelectionChanged(QTreeWidgetItem* selected);

    MainForm& m_form;
    Database& m_database;
    CustomerGrid& m_grid;
    SearchPanel& m_search;
    DetailBalloon& m_balloon;
    Cause m_cause = Cause::Program;
    QPoint m_mouseOnScreen;
    // Loaded once and shared by every node that shows them.
    QIcon m_images[customerImage + 1];
};
