#include "browse/CategoryTree.h"

#include "common/TextHelpers.h"
#include "db/Categories.h"
#include "db/CustomerFilter.h"
#include "db/Customers.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "widgets/CountKeepingDelegate.h"
#include "widgets/SharpIcon.h"

#include <QHash>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {

QString withCount(const QString& name, qint64 count)
{
    return name + QStringLiteral("-[") + QString::number(count) + QLatin1Char(']');
}

// A customer under its category. A big list has one of these per customer, so the node holds
// its text, its picture (shared) and its number itself rather than in an item's per-role
// tables.
class CustomerNode : public QTreeWidgetItem {
public:
    CustomerNode(const QString& hostName, const QIcon& image, qint64 number)
        : m_text(hostName), m_image(image), m_number(number)
    {
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return m_text;
        if (column == 0 && role == Qt::DecorationRole)
            return m_image;
        if (column == 0 && role == Qt::UserRole)
            return m_number;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            m_text = value.toString();
        else if (column == 0 && role == Qt::DecorationRole)
            m_image = value.value<QIcon>();
        else if (column == 0 && role == Qt::UserRole)
            m_number = value.toLongLong();
        // The item tells the view; what it keeps besides is never read.
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString m_text;
    QIcon m_image;
    qint64 m_number;
};

// A category node. Its customers' nodes are made when it is first opened: a long list would
// otherwise make one item per customer at every rebuild, most of them under categories
// nobody opens. Until then it keeps their names back to back in one block.
class CategoryNode : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType;

    CategoryNode() : QTreeWidgetItem(Type) {}

    // Appends the next customer: `appendName` adds its host name to the block in UTF-8.
    template <typename AppendName> void addCustomer(qint64 number, AppendName appendName)
    {
        if (m_customers.empty())
            setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        appendName(m_names);
        m_customers.push_back({number, m_names.size()});
    }

    void makeCustomerNodes(const QIcon& image)
    {
        if (m_customers.empty())
            return;
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(qsizetype(m_customers.size()));
        qsizetype start = 0;
        for (const PendingCustomer& customer : m_customers) {
            nodes << new CustomerNode(
                exactTextFromUtf8(QByteArrayView(m_names).sliced(start, customer.nameEnd - start)),
                image, customer.number);
            start = customer.nameEnd;
        }
        m_customers = {};
        m_names = {};
        setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        addChildren(nodes);
    }

private:
    struct PendingCustomer {
        qint64 number;
        qsizetype nameEnd;
    };
    QByteArray m_names;
    std::vector<PendingCustomer> m_customers;
};

// A node with its text, picture and item value, under `parent` (none: outside the tree).
template <typename Node>
Node* makeNode(QTreeWidgetItem* parent, const QString& text, const QIcon& image, qint64 value)
{
    auto* node = new Node;
    node->setText(0, text);
    node->setIcon(0, image);
    node->setData(0, Qt::UserRole, value);
    if (parent)
        parent->addChild(node);
    return node;
}

} // namespace

CategoryTree::CategoryTree(MainForm& form, Database& database) : m_form(form), m_database(database)
{
    for (const int image : {rootImage, categoryImage, customerImage})
        m_images[image] = sharpIcon(QPixmap(QStringLiteral(":/icons/tree/%1.png").arg(image)));
    QTreeWidget* tree = m_form.主窗口树型框;
    tree->setIconSize(QSize(16, 16));
    // The counts are what the tree is there to show: a name too long for the narrow pane is
    // shortened before its count, and shows whole as a tooltip.
    tree->setItemDelegate(new CountKeepingDelegate(tree));
    tree->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onSelectionChanged(current); });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->type() == CategoryNode::Type)
            static_cast<CategoryNode*>(item)->makeCustomerNodes(m_images[customerImage]);
    });
}

qint64 CategoryTree::itemValue(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

QTreeWidgetItem* CategoryTree::root() const { return m_form.主窗口树型框->topLevelItem(0); }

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
    // The nodes are made while the root stands outside the tree and join it in one step:
    // a node added inside the tree is announced to the view one by one.
    auto* top = makeNode<QTreeWidgetItem>(nullptr, QStringLiteral("全部"), m_images[rootImage], 0);
    // Whatever cannot be read leaves the root alone: half a tree would show wrong counts.
    if (!buildNodes(top)) {
        qDeleteAll(top->takeChildren());
        top->setText(0, QStringLiteral("全部"));
    }
    tree->addTopLevelItem(top);
    top->setExpanded(true);
}

void CategoryTree::refreshCategoryTree()
{
    // Nodes are known again by their numbers: texts change with the counts.
    const QTreeWidgetItem* current = m_form.主窗口树型框->currentItem();
    const QTreeWidgetItem* parent = current ? current->parent() : nullptr;
    qint64 category = -1; // -1: nothing selected, 0: the root
    qint64 customer = 0;
    if (current && !parent)
        category = 0;
    else if (parent && !parent->parent())
        category = itemValue(current);
    else if (parent) {
        category = itemValue(parent);
        customer = itemValue(current);
    }
    rebuildCategoryTree();
    if (category >= 0)
        selectAgain(category, customer);
}

void CategoryTree::selectAgain(qint64 category, qint64 customer)
{
    QTreeWidgetItem* node = category == 0 ? root() : categoryNode(category);
    if (!node)
        return;
    // A customer's node is found under its category, opened for it as a click would.
    if (customer != 0 && node != root()) {
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i) {
            if (itemValue(node->child(i)) == customer) {
                node = node->child(i);
                break;
            }
        }
    }
    QTreeWidget* tree = m_form.主窗口树型框;
    const QSignalBlocker blocker(tree);
    tree->setCurrentItem(node);
}

bool CategoryTree::buildNodes(QTreeWidgetItem* top)
{
    const Statements& statements = m_database.statements();
    // The node each customer goes under: the first category node named exactly as its space
    // type.
    // Names are compared in UTF-8, as the customers' rows bring them, so that finding the
    // node costs no string per customer.
    QHash<QByteArray, CategoryNode*> nodeByName;
    qint64 categories = 0;
    const auto categoriesRead = m_database.readCounted(
        statements.countCategories(), statements.selectCategories(),
        [&](qint64 count) { categories = count; },
        [&, columns = std::optional<Categories::Columns>()](const Recordset& row, qint64) mutable {
            if (!columns)
                columns.emplace(row);
            const QString name = row.field(columns->name()).textValue();
            auto* node = makeNode<CategoryNode>(top, name, m_images[categoryImage],
                                                row.field(columns->number()).toCount());
            const QByteArray key = name.toUtf8();
            if (!nodeByName.contains(key))
                nodeByName.insert(key, node);
        });
    if (!categoriesRead)
        return false;
    if (categories <= 0)
        return true;

    qint64 total = 0;
    QByteArray category;
    const auto customersRead = m_database.readCounted(
        statements.countCustomers(), statements.selectCustomers(),
        [&](qint64 count) { total = count; },
        [&, spaceType = 0, hostName = 0, number = 0](const Recordset& row, qint64 index) mutable {
            // Columns are found once; every row is then read by position.
            if (index == 0) {
                const Customers::Columns columns(row);
                spaceType = columns.of(CustomerField::Category);
                hostName = columns.of(CustomerField::HostName);
                number = columns.number();
            }
            category.truncate(0);
            if (!row.appendUtf8(spaceType, category))
                category = row.field(spaceType).textValue().toUtf8();
            if (CategoryNode* node = nodeByName.value(category))
                node->addCustomer(row.field(number).toCount(), [&](QByteArray& names) {
                    if (!row.appendUtf8(hostName, names))
                        names += row.field(hostName).textValue().toUtf8();
                });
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

void CategoryTree::appendCategoryNode(qint64 number, const QString& name)
{
    makeNode<CategoryNode>(root(), withCount(name, 0), m_images[categoryImage], number);
}

QTreeWidgetItem* CategoryTree::categoryNode(qint64 number) const
{
    QTreeWidgetItem* top = root();
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (itemValue(top->child(i)) == number)
            return top->child(i);
    }
    return nullptr;
}

void CategoryTree::renameCategoryNode(qint64 number, const QString& oldName, const QString& newName)
{
    // The name is replaced in place, so the "-[count]" behind it stays as it was.
    if (QTreeWidgetItem* node = categoryNode(number))
        node->setText(0, newName + node->text(0).mid(oldName.size()));
}

void CategoryTree::removeCategoryNode(qint64 number) { delete categoryNode(number); }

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
    Q_EMIT currentNodeChanged();
    if (m_cause != Cause::Mouse || !selected)
        return;
    QTreeWidgetItem* parent = selected->parent();
    if (parent && parent == root()) {
        const NodeText text = parseCategoryNodeText(selected->text(0));
        const CustomerFilter filter = CustomerFilter::inCategory(text.name);
        if (text.count != QLatin1String("0"))
            Q_EMIT customersChosen(filter);
        else
            Q_EMIT noCustomersChosen(filter);
        return;
    }
    if (selected == root()) {
        if (parseCategoryNodeText(selected->text(0)).count != QLatin1String("0"))
            Q_EMIT customersChosen(CustomerFilter());
        else
            Q_EMIT noCustomersChosen(CustomerFilter());
    } else if (parent && parent->parent() == root()) {
        Q_EMIT customerChosen(itemValue(selected), m_mouseOnScreen);
    }
}
