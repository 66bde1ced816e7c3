#include "browse/CategoryTree.h"

#include "browse/CustomerGrid.h"
#include "browse/DetailBalloon.h"
#include "db/Database.h"
#include "platform/Tags.h"
#include "search/SearchPanel.h"
#include "shell/MainForm.h"

#include <QFrame>
#include <QHash>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace {

QIcon treeImage(int index) { return QIcon(QStringLiteral(":/icons/tree/%1.png").arg(index)); }

QString withCount(const QString& name, qint64 count)
{
    return name + QStringLiteral("-[") + QString::number(count) + QLatin1Char(']');
}

} // namespace

CategoryTree::CategoryTree(MainForm& form, Database& database, CustomerGrid& grid,
                           SearchPanel& search, DetailBalloon& balloon)
    : m_form(form), m_database(database), m_grid(grid), m_search(search), m_balloon(balloon)
{
    QTreeWidget* tree = m_form.主窗口树型框;
    tree->setIconSize(QSize(16, 16));
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onSelectionChanged(current); });
}

qint64 CategoryTree::itemValue(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

QTreeWidgetItem* CategoryTree::root() const { return m_form.主窗口树型框->topLevelItem(0); }

QTreeWidgetItem* CategoryTree::addNode(QTreeWidgetItem* parent, const QString& text, int image,
                                       qint64 value)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setIcon(0, treeImage(image));
    item->setData(0, Qt::UserRole, value);
    return item;
}

CategoryTree::NodeText CategoryTree::parseCategoryNodeText(const QString& text)
{
    const qsizetype dash = text.lastIndexOf(u'-');
    const qsizetype bracket = text.lastIndexOf(u'[');
    NodeText parsed;
    parsed.name = dash < 0 ? text : text.left(dash);
    if (bracket >= 0 && bracket + 1 < text.size())
        parsed.count = text.mid(bracket + 1).chopped(1);
    return parsed;
}

void CategoryTree::rebuildCategoryTree()
{
    QTreeWidget* tree = m_form.主窗口树型框;
    // Rebuilding is the program's own doing: no click must be read into it.
    const QSignalBlocker blocker(tree);
    tree->clear();
    auto* top = new QTreeWidgetItem(tree, QStringList{QStringLiteral("全部")});
    top->setIcon(0, treeImage(rootImage));
    top->setData(0, Qt::UserRole, 0);
    // Whatever cannot be read leaves the root alone: half a tree would show wrong counts.
    if (!buildNodes()) {
        while (top->childCount() > 0)
            delete top->takeChild(0);
        top->setText(0, QStringLiteral("全部"));
    }
    top->setExpanded(true);
}

bool CategoryTree::buildNodes()
{
    const Statements& statements = m_database.statements();
    QTreeWidgetItem* top = root();
    // The node each customer goes under: the first category node named exactly as its fl.
    QHash<QString, QTreeWidgetItem*> nodeByName;
    qint64 categories = 0;
    const auto categoriesRead = m_database.readCounted(
        statements.countCategories(), statements.selectCategories(),
        [&](qint64 count) { categories = count; },
        [&](const Recordset& row, qint64) {
            const QString name = row.field(QStringLiteral("fl")).textValue();
            QTreeWidgetItem* node = addNode(top, name, categoryImage, row.field(QStringLiteral("bh")).toCount());
            if (!nodeByName.contains(name))
                nodeByName.insert(name, node);
        });
    if (!categoriesRead)
        return false;
    if (categories <= 0)
        return true;

    qint64 total = 0;
    const auto customersRead = m_database.readCounted(
        statements.countCustomers(), statements.selectCustomers(),
        [&](qint64 count) { total = count; },
        [&](const Recordset& row, qint64) {
            QTreeWidgetItem* node = nodeByName.value(row.field(QStringLiteral("fl")).textValue());
            if (node)
                addNode(node, row.field(QStringLiteral("xm")).textValue(), customerImage,
                        row.field(QStringLiteral("bh")).toCount());
        });
    if (!customersRead)
        return false;
    top->setText(0, withCount(QStringLiteral("全部"), total));
    setTag(m_form.时钟1, QString::number(total));

    for (int i = 0; i < top->childCount(); ++i) {
        QTreeWidgetItem* node = top->child(i);
        const std::optional<qint64> count =
            m_database.count(statements.countCustomers(CustomerFilter::inCategory(node->text(0))));
        if (!count)
            return false;
        node->setText(0, withCount(node->text(0), *count));
    }
    return true;
}

void CategoryTree::appendCategoryNode(const QString& name, qint64 bh)
{
    addNode(root(), withCount(name, 0), categoryImage, bh);
}

QTreeWidgetItem* CategoryTree::categoryNode(qint64 bh) const
{
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (itemValue(top->child(i)) == bh)
            return top->child(i);
    }
    return nullptr;
}

void CategoryTree::renameCategoryNode(qint64 bh, const QString& oldName, const QString& newName)
{
    // The name is replaced in place, so the "-[count]" behind it stays as it was.
    if (QTreeWidgetItem* node = categoryNode(bh))
        node->setText(0, newName + node->text(0).mid(oldName.size()));
}

void CategoryTree::removeCategoryNode(qint64 bh)
{
    delete categoryNode(bh);
}

bool CategoryTree::eventFilter(QObject* watched, QEvent* event)
{
    // The cause of a selection change is the input that is being handled when it happens.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == m_form.主窗口树型框->viewport()) {
            m_cause = Cause::Mouse;
            m_mouseOnScreen = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_form.主窗口树型框)
            m_cause = Cause::Keyboard;
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
        m_cause = Cause::Program;
        break;
    default:
        break;
    }
    return false;
}

void CategoryTree::onSelectionChanged(QTreeWidgetItem* selected)
{
    if (m_form.查找外形框->isVisible())
        m_search.closeSearchPanel();
    if (m_cause != Cause::Mouse || !selected)
        return;
    QTreeWidgetItem* parent = selected->parent();
    if (parent && parent == root()) {
        const NodeText text = parseCategoryNodeText(selected->text(0));
        if (text.count != QLatin1String("0"))
            m_grid.loadCustomerGrid(CustomerFilter::inCategory(text.name));
        else
            m_grid.emptyCustomerGrid();
        return;
    }
    if (selected == root()) {
        if (parseCategoryNodeText(selected->text(0)).count != QLatin1String("0"))
            m_grid.loadCustomerGrid();
        else
            m_grid.emptyCustomerGrid();
    } else if (parent && parent->parent() == root()) {
        m_balloon.showCustomerBalloonAtMouse(itemValue(selected), m_mouseOnScreen);
    }
}
