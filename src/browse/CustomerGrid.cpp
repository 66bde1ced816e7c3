#include "browse/CustomerGrid.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/Database.h"
#include "db/renewals/Renewal.h"
#include "form/MainForm.h"
#include "form/SearchProgress.h"
#include "form/Tags.h"
#include "widgets/GridControl.h"

#include <QMenu>
#include <QPushButton>

#include <charconv>

namespace {

// The number, then every field in its order.
const QStringList headerTexts = [] {
    QStringList texts{QStringLiteral("编号")};
    for (const CustomerField field : Customers::fields())
        texts << Customers::title(field);
    return texts;
}();
static_assert(Customers::fieldCount + 1 == CustomerGrid::columnCount);
static_assert(int(CustomerField::Expiry) + 1 == CustomerGrid::expiryColumn);
constexpr int expiryColumn = CustomerGrid::expiryColumn;

constexpr int columnOf(CustomerField field) { return int(field) + 1; }

// The customer number a row's first cell shows, read as rowOfCustomer compares it; nullopt for
// an empty cell. Its digits are read straight; any other text as the number it spells.
std::optional<qint64> numberShown(QUtf8StringView cell)
{
    if (cell.isEmpty())
        return std::nullopt;
    qint64 number = 0;
    const char* const begin = cell.data();
    const char* const end = begin + cell.size();
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error == std::errc() && stop == end)
        return number;
    return truncateToInt64(parseNumberText(cell.toString()));
}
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
                const Customers::Columns columns(customer);
                positions[0] = columns.number();
                for (const CustomerField field : Customers::fields())
                    positions[columnOf(field)] = columns.of(field);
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
    m_numbers.clear();
    m_rowOfNumber.clear();
}

void CustomerGrid::writeRow(int row, const Recordset& customer, const ColumnPositions& positions)
{
    // The cells are collected back to back in one buffer that every row reuses, texts in
    // UTF-8 straight from the result, and handed to the grid as views: no string per cell.
    m_rowUtf8.truncate(0);
    std::array<qsizetype, columnCount + 1> bounds{};
    for (int column = 0; column < columnCount; ++column) {
        if (column == columnOf(CustomerField::PurchaseDate) || column == expiryColumn)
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
    // The number as column 0 now shows it, for rowOfCustomer.
    if (qsizetype(m_numbers.size()) < row)
        m_numbers.resize(size_t(row));
    m_numbers[size_t(row - 1)] = numberShown(cells[0]);
    m_rowOfNumber.clear();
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

int CustomerGrid::rowOfCustomer(qint64 number) const
{
    // A customer is changed from the row the cursor is on: that row needs no index.
    const int cursor = m_form.主窗口高级表格->cursorRow();
    if (cursor > 0 && size_t(cursor) <= m_numbers.size() && m_numbers[size_t(cursor - 1)] == number)
        return cursor;
    // Made again after every change of rows, when a customer is next looked for: a load of
    // 100,000 rows is then followed by one pass, not one pass for each renewed customer.
    if (m_rowOfNumber.isEmpty() && !m_numbers.empty()) {
        m_rowOfNumber.reserve(qsizetype(m_numbers.size()));
        // Backwards, so that a number shown twice finds its first row, as a walk would.
        for (qsizetype index = qsizetype(m_numbers.size()) - 1; index >= 0; --index) {
            if (m_numbers[size_t(index)])
                m_rowOfNumber.insert(*m_numbers[size_t(index)], int(index) + 1);
        }
    }
    return m_rowOfNumber.value(number, -1);
}

void CustomerGrid::showModifiedCustomer(const CustomerRecord& customer)
{
    const int row = rowOfCustomer(customer.number);
    if (row < 0)
        return;
    GridControl* grid = m_form.主窗口高级表格;
    for (const CustomerField field : Customers::fields())
        grid->setCellText(row, columnOf(field), Customers::text(customer, field));
}

void CustomerGrid::showStoredCustomer(const StoredCustomer& customer)
{
    const int row = rowOfCustomer(customer.number);
    if (row < 0)
        return;
    GridControl* grid = m_form.主窗口高级表格;
    for (const CustomerField field : Customers::fields())
        grid->setCellText(row, columnOf(field), customer.gridText(field));
}

void CustomerGrid::showRenewedCustomers(const QList<CustomerRenewal>& renewed)
{
    for (const CustomerRenewal& renewal : renewed) {
        const int row = rowOfCustomer(renewal.number);
        if (row >= 0)
            m_form.主窗口高级表格->setCellText(row, expiryColumn,
                                               formatDateText(renewal.newExpiry));
    }
}

void CustomerGrid::removeDeletedCustomer(qint64 number)
{
    const int row = rowOfCustomer(number);
    if (row < 0)
        return;
    GridControl* grid = m_form.主窗口高级表格;
    grid->deleteRow(row);
    m_numbers.erase(m_numbers.begin() + (row - 1));
    m_rowOfNumber.clear();
    // 19 customers left: column 0 gets the width a load of fewer than 20 customers gives it.
    if (grid->rowCount() == minimumRows)
        grid->setColumnWidth(0, 60);
    if (grid->rowCount() < minimumRows)
        grid->setRowCount(minimumRows);
}
