#include "browse/CustomerGrid.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Database.h"
#include "db/Records.h"
#include "db/renewals/Renewal.h"
#include "form/MainForm.h"
#include "form/SearchProgress.h"
#include "form/Tags.h"
#include "widgets/GridControl.h"

#include <QMenu>
#include <QPushButton>

#include <charconv>

namespace {

const QStringList headerTexts = [] {
    QStringList texts{QStringLiteral("编号")};
    for (int field = 0; field < StoredCustomer::fieldCount; ++field)
        texts << StoredCustomer::columnTitle(field);
    return texts;
}();
const char* const columns[] = {"bh", "xm", "dh",   "qq", "yx", "ym",
                               "fl", "bz", "gmrq", "dd", "cb", "lr"};
static_assert(std::size(columns) == CustomerGrid::columnCount);
constexpr int purchaseColumn = 7;
constexpr int expiryColumn = CustomerGrid::expiryColumn;
constexpr int minimumRows = 20; // header included

// StoredCustomer::gridText in UTF-8, appended to `out`. Every row's number is an integer: its
// digits are written straight, without a string in between.
void appendCellUtf8(QByteArray& out, const Value& value)
{
    if (value.type() == Value::Type::Integer) {
        char digits[24];
        const auto written =
            std::to_chars(std::begin(digits), std::end(digits), value.integerValue());
        appendBytes(out, QByteArrayView(digits, written.ptr - digits));
    } else {
        appendBytes(out, StoredCustomer::gridText(value).toUtf8());
    }
}

} // namespace

CustomerGrid::CustomerGrid(MainForm& form, Database& database, Dialogs& dialogs,
                           SearchProgress& progress)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_progress(progress)
{
    GridControl* grid = m_form.主窗口高级表格;
    connect(grid, &GridControl::rightButtonPressed, this, &CustomerGrid::onRightButtonPressed);
    connect(grid, &GridControl::leftButtonReleased, this, &CustomerGrid::onLeftButtonReleased);
    connect(grid, &GridControl::doubleClickedInside, this, &CustomerGrid::onDoubleClicked);
}

void CustomerGrid::setupCustomerGridHeader()
{
    GridControl* grid = m_form.主窗口高级表格;
    grid->setStandardRowStripes();
    for (int column = 0; column < headerTexts.size(); ++column)
        grid->setCellText(0, column, headerTexts[column]);
    grid->setCentered(0, 0, 0, headerTexts.size() - 1);
}

void CustomerGrid::loadCustomerGrid(const CustomerFilter& filter)
{
    // A pending search serves exactly one load, this one, whatever becomes of it.
    QPushButton* searchButton = m_form.查找按钮;
    const QVariant pending = tag(searchButton);
    setTag(searchButton, QVariant());
    readCustomers(filter,
                  pending.canConvert<CustomerFilter>() ? pending.value<CustomerFilter>() : filter);
}

void CustomerGrid::reloadCustomerGrid()
{
    // The count takes no notice of the order, so the shown filter serves both statements.
    const QVariant shown = tag(m_form.主窗口高级表格);
    const CustomerFilter filter =
        shown.canConvert<CustomerFilter>() ? shown.value<CustomerFilter>() : CustomerFilter();
    readCustomers(filter, filter);
}

void CustomerGrid::readCustomers(const CustomerFilter& counted, const CustomerFilter& read)
{
    const Statements& statements = m_database.statements();
    const Statement data = statements.selectCustomers(read);
    GridControl* grid = m_form.主窗口高级表格;
    qint64 total = 0;
    grid->beginBulkUpdate();
    const std::optional<qint64> done = m_database.readCounted(
        statements.countCustomers(counted), data,
        [&](qint64 count) {
            total = count;
            resetRows();
            grid->setColumnWidth(0, count < minimumRows ? 60 : 43);
            if (count >= minimumRows)
                grid->setRowCount(int(qMin<qint64>(count + 1, std::numeric_limits<int>::max())));
        },
        [&, positions = ColumnPositions()](const Recordset& customer, qint64 index) mutable {
            // Columns are found by name once; every row is then read by position.
            if (index == 0) {
                for (int column = 0; column < columnCount; ++column)
                    positions[column] = customer.position(QLatin1String(columns[column]));
            }
            writeRow(int(index) + 1, customer, positions);
            if (m_progress.isShown())
                m_progress.updateSearchProgress(index + 1, total);
        });
    if (done) {
        grid->setCentered(0, int(qMin<qint64>(total, grid->rowCount() - 1)), 0,
                          headerTexts.size() - 1);
        // What the grid shows now, kept in the grid itself for the next reload.
        setTag(grid, QVariant::fromValue(read));
    }
    grid->endBulkUpdate();
    if (!done)
        m_dialogs.readError();
}

void CustomerGrid::emptyCustomerGrid(const CustomerFilter& chosen)
{
    GridControl* grid = m_form.主窗口高级表格;
    grid->beginBulkUpdate();
    resetRows();
    setTag(grid, QVariant::fromValue(chosen));
    grid->endBulkUpdate();
}

void CustomerGrid::resetRows()
{
    GridControl* grid = m_form.主窗口高级表格;
    grid->clearCells();
    grid->setRowCount(minimumRows);
}

void CustomerGrid::writeRow(int row, const Recordset& customer, const ColumnPositions& positions)
{
    // The cells are collected back to back in one buffer that every row reuses, texts in
    // UTF-8 straight from the result, and handed to the grid as views: no string per cell.
    m_rowUtf8.truncate(0);
    std::array<qsizetype, columnCount + 1> bounds{};
    for (int column = 0; column < columnCount; ++column) {
        if (column == purchaseColumn || column == expiryColumn)
            appendDateUtf8(m_rowUtf8, customer.day(positions[column]));
        else if (!customer.appendUtf8(positions[column], m_rowUtf8))
            appendCellUtf8(m_rowUtf8, customer.field(positions[column]));
        bounds[column + 1] = m_rowUtf8.size();
    }
    std::array<QUtf8StringView, columnCount> cells;
    for (int column = 0; column < columnCount; ++column)
        cells[column] = QUtf8StringView(m_rowUtf8.constData() + bounds[column],
                                        bounds[column + 1] - bounds[column]);
    m_form.主窗口高级表格->setRowCells(row, cells);
}

void CustomerGrid::onRightButtonPressed(const QPoint& globalPosition)
{
    // The grid has already moved the cursor to the row under the mouse, as a left click would.
    m_form.主窗口弹出窗口->popup(globalPosition);
}

void CustomerGrid::onLeftButtonReleased()
{
    // A dragged block of rows ends as its bottommost row alone.
    m_form.主窗口高级表格->keepLastSelectedRow();
}

bool CustomerGrid::cursorOnCustomer() const
{
    const GridControl* grid = m_form.主窗口高级表格;
    const int row = grid->cursorRow();
    return row >= 1 && !grid->cellText(row, 0).isEmpty();
}

void CustomerGrid::onDoubleClicked()
{
    if (cursorOnCustomer())
        Q_EMIT openCustomerRequested();
}

int CustomerGrid::rowOfCustomer(qint64 bh) const
{
    const GridControl* grid = m_form.主窗口高级表格;
    const auto shows = [&](int row) {
        const QString number = grid->cellText(row, 0);
        return !number.isEmpty() && truncateToInt64(parseNumberText(number)) == bh;
    };
    // A customer is changed from the row the cursor is on; the others are looked at only
    // when it has moved.
    const int cursor = grid->cursorRow();
    if (cursor > 0 && shows(cursor))
        return cursor;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (shows(row))
            return row;
    }
    return -1;
}

void CustomerGrid::showModifiedCustomer(const CustomerRecord& customer)
{
    const int row = rowOfCustomer(customer.bh);
    if (row < 0)
        return;
    const QString cells[] = {customer.hostName,
                             customer.phone,
                             customer.qq,
                             customer.email,
                             customer.domain,
                             customer.category,
                             formatDateText(customer.purchaseDate),
                             formatDateText(customer.expiryDate),
                             customer.price,
                             customer.cost,
                             customer.profit};
    GridControl* grid = m_form.主窗口高级表格;
    for (int column = 1; column <= int(std::size(cells)); ++column)
        grid->setCellText(row, column, cells[column - 1]);
}

void CustomerGrid::showStoredCustomer(const StoredCustomer& customer)
{
    const int row = rowOfCustomer(customer.bh);
    if (row < 0)
        return;
    GridControl* grid = m_form.主窗口高级表格;
    for (int field = 0; field < StoredCustomer::fieldCount; ++field)
        grid->setCellText(row, field + 1, customer.gridText(field));
}

void CustomerGrid::showRenewedCustomers(const QList<CustomerRenewal>& renewed)
{
    for (const CustomerRenewal& renewal : renewed) {
        const int row = rowOfCustomer(renewal.bh);
        if (row >= 0)
            m_form.主窗口高级表格->setCellText(row, expiryColumn,
                                               formatDateText(renewal.newExpiry));
    }
}

void CustomerGrid::removeDeletedCustomer(qint64 bh)
{
    const int row = rowOfCustomer(bh);
    if (row < 0)
        return;
    GridControl* grid = m_form.主窗口高级表格;
    grid->deleteRow(row);
    // 19 customers left: column 0 gets the width a load of fewer than 20 customers gives it.
    if (grid->rowCount() == minimumRows)
        grid->setColumnWidth(0, 60);
    if (grid->rowCount() < minimumRows)
        grid->setRowCount(minimumRows);
}
