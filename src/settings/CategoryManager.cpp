/*
 * Fills the category grid on the settings page from the database and carries out adding, renaming
 * and deleting categories. Each action runs as a chain of checks that stops at the first one that
 * fails: selection and use by customers where a category must exist already, then the name or a
 * confirmation, then the write. The grid is touched after a successful write, so a refused or
 * failed change leaves it as it was. Adding reads the whole grid anew, while renaming and deleting
 * adjust the one row they worked on. The grid's cells also serve as the source of the chosen
 * category's number and name.
 */
#include "settings/CategoryManager.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Categories.h"
#include "db/CategoryWrites.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "widgets/GridControl.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int designRows = 11; // the header row and ten data rows
constexpr int numberWidth = 50;
constexpr int nameWidth = 210;
// 17 pixels less than nameWidth, the room the vertical scroll bar takes once there are more rows
// than the design shows.
constexpr int nameWidthBesideScrollBar = 193;

} // namespace

CategoryManager::CategoryManager(MainForm& form, Database& database, Dialogs& dialogs)
    : m_form(form), m_database(database), m_dialogs(dialogs)
{
    GridControl* grid = m_form.分类设置高级表格;
    grid->setRowHeight(22);
    grid->fixColumnWidths();
    grid->setFirstColumnHeaderColoured(true);
    connect(m_form.添加分类按钮, &QPushButton::clicked, this, &CategoryManager::addCategory);
    connect(m_form.小加号按钮, &QPushButton::clicked, this, &CategoryManager::addCategory);
    connect(m_form.修改分类按钮, &QPushButton::clicked, this, &CategoryManager::renameCategory);
    connect(m_form.删除分类按钮, &QPushButton::clicked, this, &CategoryManager::deleteCategory);
    connect(grid, &GridControl::doubleClickedInside, this, &CategoryManager::renameCategory);
    connect(grid, &GridControl::leftButtonReleased, this, &CategoryManager::onCategoryGridMouseUp);
}

void CategoryManager::showCategoryCount(qint64 count)
{
    m_form.类别信息标签->setText(QStringLiteral(" ◇共计: %1/条记录！").arg(count));
}

// The count callback makes room and the row callback fills it. Ten categories fit the eleven
// design rows at full width; with eleven, 11 > 10 narrows the name column and the grid needs 12
// rows. Rows are added here but not taken away, so a short list keeps its blank rows below.
void CategoryManager::reloadCategoryGrid()
{
    GridControl* grid = m_form.分类设置高级表格;
    grid->beginBulkUpdate();
    grid->clearCells();
    grid->setStandardRowStripes();
    grid->setCellText(0, 0, QStringLiteral("编号"));
    grid->setCellText(0, 1, QStringLiteral("类别"));
    grid->setColumnWidth(0, numberWidth);
    grid->setColumnWidth(1, nameWidth);
    grid->setCentered(0, 0, 0, 1);
    // A table that cannot be read shows as no categories at all, never as a made-up count.
    qint64 shown = 0;
    const auto read = m_database.readCounted(
        m_database.statements().countCategories(), m_database.statements().selectCategories(),
        [&](qint64 count) {
            if (count > designRows - 1)
                grid->setColumnWidth(1, nameWidthBesideScrollBar);
            if (count > grid->rowCount() - 1)
                grid->setRowCount(int(count + 1));
        },
        [&](const Recordset& row, qint64 index) {
            // Row 0 is the header, so index 0 goes to grid row 1. The running total counts rows
            // really filled, which is what the label shows even if reading stops part-way.
            const CategoryRecord category = Categories::record(row);
            grid->setCellText(int(index) + 1, 0, QString::number(category.number));
            grid->setCellText(int(index) + 1, 1, category.name);
            shown = index + 1;
        });
    grid->setCentered(0, int(shown), 0, 1);
    grid->endBulkUpdate();
    showCategoryCount(shown);
    // A closed database leaves the grid empty without a message. The message waits until the bulk
    // update has ended, so the grid is complete behind it.
    if (!read && m_database.isOpen())
        m_dialogs.readError();
}

std::optional<QString> CategoryManager::askName(const QString& title, const QString& prompt,
                                                const QString& initial)
{
    const std::optional<QString> typed = m_dialogs.input(title, prompt, initial);
    if (!typed)
        return std::nullopt;
    // Spaces go before the test for emptiness, so an entry of spaces alone is refused too, and "A
    // 1" is looked up and stored as "A1".
    const QString name = removeAllSpaces(*typed);
    if (name.isEmpty()) {
        m_dialogs.error(QStringLiteral("输入内容不可为空！"));
        return std::nullopt;
    }
    return name;
}

std::optional<bool> CategoryManager::categoryExists(const QString& name)
{
    Recordset rows = m_database.query(m_database.statements().selectCategoriesNamed(name));
    if (!rows.isOpen()) {
        m_dialogs.readError();
        return std::nullopt;
    }
    // Relies on a result without rows giving a record with an empty name. askName lets no empty
    // name through, so a matching category cannot be mistaken for none.
    return !Categories::record(rows).name.isEmpty();
}

void CategoryManager::addCategory()
{
    const std::optional<QString> name = askName(
        QStringLiteral("增加空间型号"),
        QStringLiteral("请输入您要添加的空间类别，不要输入已经存在的呀！哈哈～"), QString());
    if (!name)
        return;
    const std::optional<bool> exists = categoryExists(*name);
    if (!exists)
        return;
    if (*exists) {
        m_dialogs.error(QStringLiteral("已存在该型号，请重新输入类别名称！"));
        return;
    }
    if (!CategoryWrites(m_database).add(*name)) {
        m_dialogs.error(QStringLiteral("添加类别失败：数据库没有保存它，请重新操作！"));
        return;
    }
    // The write is given just the name, so the new category's number has to be read back from the
    // database.
    reloadCategoryGrid();
}

std::optional<int> CategoryManager::selectedCategoryRow(const QString& nothingSelected)
{
    GridControl* grid = m_form.分类设置高级表格;
    const int row = grid->cursorRow();
    // Row 0 is the header and a negative row is no selection; an empty name marks one of the blank
    // rows that pad the grid.
    if (row < 1 || grid->cellText(row, 1).isEmpty()) {
        m_dialogs.information(nothingSelected);
        return std::nullopt;
    }
    return row;
}

bool CategoryManager::categoryInUse(const QString& name, const QString& refusal)
{
    const std::optional<qint64> customers =
        m_database.count(m_database.statements().countCustomers(CustomerFilter::inCategory(name)));
    if (!customers) {
        m_dialogs.readError();
        // Reporting a failed count as "in use" makes the callers stop, so nothing is renamed or
        // deleted while it is unknown whether customers carry the name.
        return true;
    }
    if (*customers != 0) {
        m_dialogs.error(refusal);
        return true;
    }
    return false;
}

std::optional<CategoryManager::Chosen>
CategoryManager::chooseUnusedCategory(const QString& nothingSelected, const QString& inUse)
{
    const std::optional<int> row = selectedCategoryRow(nothingSelected);
    if (!row)
        return std::nullopt;
    const GridControl* grid = m_form.分类设置高级表格;
    // Row, number and name are taken together before any further dialog opens, so the write and
    // the grid update that follow concern the same category. The number is parsed from the text of
    // column 0.
    const Chosen chosen{*row, grid->cellText(*row, 0).toLongLong(), grid->cellText(*row, 1)};
    if (categoryInUse(chosen.name, inUse))
        return std::nullopt;
    return chosen;
}

// The use check comes before the user is asked for a name, so nobody types one in vain. The old
// name is offered as the starting text; confirmed unchanged, it is found as existing and turned
// down.
void CategoryManager::renameCategory()
{
    const std::optional<Chosen> chosen =
        chooseUnusedCategory(QStringLiteral("请选择您要修改的项目！"),
                             QStringLiteral("该类别已存在客户信息，不可修改！"));
    if (!chosen)
        return;
    const QString& oldName = chosen->name;
    const std::optional<QString> newName =
        askName(QStringLiteral("修改类别"),
                QStringLiteral("请输入您要修改成的类别名称，不要输入已有类别呀！哈～"), oldName);
    if (!newName)
        return;
    const std::optional<bool> exists = categoryExists(*newName);
    if (!exists)
        return;
    if (*exists) {
        m_dialogs.error(QStringLiteral("已存在该类别，请重新输入类别名称！"));
        return;
    }
    if (!CategoryWrites(m_database).rename(chosen->number, oldName, *newName)) {
        m_dialogs.error(QStringLiteral("修改类别失败：数据库没有保存新名称，请重新操作！"));
        return;
    }
    // Number and count stay the same in a rename, so one cell is enough and the cursor keeps its
    // place.
    m_form.分类设置高级表格->setCellText(chosen->row, 1, *newName);
}

void CategoryManager::deleteCategory()
{
    const std::optional<Chosen> chosen =
        chooseUnusedCategory(QStringLiteral("请选择您要删除的项目！"),
                             QStringLiteral("该类别已存在客户信息，不可删除！"));
    if (!chosen)
        return;
    if (!m_dialogs.confirm(QStringLiteral("真要删除这条记录吗？-[") + chosen->name
                           + QLatin1Char(']')))
        return;
    if (!CategoryWrites(m_database).remove(chosen->number)) {
        m_dialogs.error(QStringLiteral("删除类别失败：数据库没有删除它，请重新操作！"));
        return;
    }
    GridControl* grid = m_form.分类设置高级表格;
    grid->deleteRow(chosen->row);
    // Deleting one of five categories leaves ten rows, which are padded back to eleven so that the
    // grid keeps its design height.
    if (grid->rowCount() < designRows)
        grid->setRowCount(designRows);
    // From eleven categories to ten, the rows drop from 12 to 11 and the name column returns from
    // 193 to 210. From twelve to eleven, 12 rows remain and it stays narrow.
    if (grid->columnWidth(1) == nameWidthBesideScrollBar && grid->rowCount() == designRows)
        grid->setColumnWidth(1, nameWidth);
    // Counted in the database, not from the grid's rows, which include blank ones; a count that
    // fails shows as 0.
    showCategoryCount(m_database.count(m_database.statements().countCategories()).value_or(0));
    grid->setCursorRow(grid->cursorRow());
}

void CategoryManager::onCategoryGridMouseUp() { m_form.分类设置高级表格->keepLastSelectedRow(); }
