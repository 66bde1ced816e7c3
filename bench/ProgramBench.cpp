/*
 * Drives the real main window through its own widgets and times how long each operation takes.
 * Most methods first set up the inputs, let pending events run so that the preparation is not
 * charged to the figure, and then pass the action itself to timed(). open() must come before
 * everything except startUp(), which builds and discards a window of its own, because the other
 * measurements work on the window that open() keeps. Dialogs and printing go through substitutes
 * owned by this object, so expected answers and output paths are set before the action that needs
 * them.
 */
#include "ProgramBench.h"

#include "Stopwatch.h"

#include "browse/CategoryTree.h"
#include "browse/CustomerGrid.h"
#include "db/renewals/Renewal.h"
#include "db/statistics/CustomerStatistics.h"
#include "db/statistics/LedgerStatistics.h"
#include "renewals/DueListWindow.h"
#include "safety/BackupScheduler.h"
#include "search/SearchPanel.h"
#include "shell/MainWindow.h"
#include "widgets/GridControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

ProgramBench::ProgramBench(const QString& programFolder, const QString& workingFolder)
    : m_programFolder(programFolder), m_workingFolder(workingFolder)
{
}

// Defined here, where MainWindow is a complete type, as std::unique_ptr needs in order to delete
// the window.
ProgramBench::~ProgramBench() = default;

// The window receives pointers to this object's dialogs, sounds and printer, so it must not
// outlive this object.
std::unique_ptr<MainWindow> ProgramBench::build()
{
    // The background backup is measured on its own; here it would run inside other figures.
    WindowSeams seams{&m_dialogs, &m_sounds, nullptr, m_workingFolder, &m_printer};
    seams.automaticBackups = false;
    return std::make_unique<MainWindow>(m_programFolder, seams);
}

double ProgramBench::timed(const std::function<void()>& operation)
{
    const Stopwatch stopwatch;
    operation();
    // What the handler changed is on the screen only after the window has repainted.
    QCoreApplication::processEvents();
    return stopwatch.milliseconds();
}

// Returns the stopwatch's figure and stores the wall-clock time of the same work in the argument.
// The window is declared outside the timed lambda so that its destruction falls after both
// readings.
double ProgramBench::startUp(double* wallMilliseconds)
{
    std::unique_ptr<MainWindow> window;
    QElapsedTimer wall;
    wall.start();
    const double milliseconds = timed([&] { window = build(); });
    *wallMilliseconds = double(wall.nsecsElapsed()) / 1e6;
    window.reset();
    return milliseconds;
}

// Waits until the window is exposed, because an unexposed window is not painted and the figures
// include repaints. The event filter on the progress label feeds the count that search() resets.
void ProgramBench::open()
{
    m_window = build();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("the main window was never shown");
    m_window->form().查找进度标签->installEventFilter(this);
}

bool ProgramBench::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++m_progressRepaints;
    // The event is only counted, then passed on, so the label still paints itself.
    return QObject::eventFilter(watched, event);
}

double ProgramBench::rebuildTree()
{
    return timed([&] { m_window->categoryTree().rebuildCategoryTree(); });
}

// The category is a zero-based position among the children of the tree's first top-level item, and
// it must exist, since the node is used unchecked. Only the click and its consequences are timed.
double ProgramBench::clickCategory(int category)
{
    QTreeWidget* tree = m_window->form().主窗口树型框;
    // Clicking the node that is already selected would do nothing at all.
    tree->setCurrentItem(nullptr);
    QTreeWidgetItem* node = tree->topLevelItem(0)->child(category);
    // Scrolling comes before the rectangle is read: visualItemRect gives viewport coordinates,
    // which are valid for a click only once the node is in view.
    tree->scrollToItem(node);
    const QPoint centre = tree->visualItemRect(node).center();
    QCoreApplication::processEvents();
    return timed(
        [&] { QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre); });
}

// Times a full load of the customer grid with or without the colours of the expiry column.
double ProgramBench::loadGrid(bool coloured)
{
    GridControl* grid = m_window->form().主窗口高级表格;
    // The grid's own tint is saved before it is first replaced and never overwritten afterwards.
    // After an uncoloured call the grid holds an empty tint, and reading it again then would lose
    // the colours for later coloured calls.
    if (!m_expiryTint)
        m_expiryTint = grid->columnTint(CustomerGrid::expiryColumn);
    grid->setColumnTint(CustomerGrid::expiryColumn, coloured ? m_expiryTint : ColumnTint());
    grid->scrollToTop();
    QCoreApplication::processEvents();
    return timed([&] {
        m_window->customerGrid().loadCustomerGrid();
        // The colours cost only where cells are drawn: the rows in view, now.
        grid->viewport()->repaint();
    });
}

// Fills in the search panel from the settings and times only the search. A missing date leaves its
// box unchecked and its date field as it was.
double ProgramBench::search(const SearchSettings& settings)
{
    const MainForm& form = m_window->form();
    // The action is a toggle, so it is used only while the panel is hidden; otherwise it would
    // close the panel.
    if (!form.查找外形框->isVisible())
        m_window->searchPanel().toggleSearchPanel();
    form.查找组合框->setCurrentIndex(settings.field);
    form.模糊组合框->setCurrentIndex(settings.contains ? 1 : 0);
    form.查找编辑框->setText(settings.text);
    form.查找选择框1->setChecked(settings.from.has_value());
    form.查找选择框2->setChecked(settings.to.has_value());
    form.查找日期框1->setDate(settings.from.value_or(form.查找日期框1->date()));
    form.查找日期框2->setDate(settings.to.value_or(form.查找日期框2->date()));
    form.降序选择框->setChecked(settings.descending);
    QCoreApplication::processEvents();
    // Reset after the pending events have run, so repaints caused by filling in the panel are not
    // counted as the search's.
    m_progressRepaints = 0;
    return timed([&] { m_window->searchPanel().runSearch(); });
}

// Opening and filling in the form is preparation; the figure covers the click on the save button.
double ProgramBench::add(const CustomerRecord& customer)
{
    const MainForm& form = m_window->form();
    form.工具条1新增客户->trigger();
    form.姓名编辑框->setText(customer.hostName);
    form.电话编辑框->setText(customer.phone);
    form.QQ编辑框->setText(customer.qq);
    form.邮箱编辑框->setText(customer.email);
    form.域名编辑框->setText(customer.domain);
    // findText returns -1 for an unknown category, which qMax turns into 0, the first entry.
    form.分类组合框->setCurrentIndex(qMax(0, form.分类组合框->findText(customer.category)));
    form.日期框2->setDate(customer.purchaseDate);
    form.日期框1->setDate(customer.expiry);
    form.价格编辑框->setText(customer.price);
    form.成本编辑框->setText(customer.cost);
    form.利润编辑框->setText(customer.profit);
    QCoreApplication::processEvents();
    return timed([&] { QTest::mouseClick(form.保存客户信息按钮, Qt::LeftButton); });
}

double ProgramBench::remove(qint64 bh)
{
    const MainForm& form = m_window->form();
    GridControl* grid = form.主窗口高级表格;
    const QString number = QString::number(bh);
    // The search runs from the last row up to row 1 and never looks at row 0. With 4 rows and the
    // customer in row 2, it checks rows 3 and 2; if it ends at row 0, the customer is missing and
    // the program aborts.
    int row = grid->rowCount() - 1;
    while (row >= 1 && grid->cellText(row, 0) != number)
        --row;
    if (row < 1)
        qFatal("customer %lld is not in the grid", bh);
    grid->setCursorRow(row);
    // The answer has to be registered before the delete action runs, because the question is asked
    // within it.
    m_dialogs.expectConfirm(true);
    QCoreApplication::processEvents();
    return timed([&] { form.工具条1删除客户->trigger(); });
}

// Stores -1 when the statistics could not be read, which keeps a failure apart from a database
// with 0 customers.
double ProgramBench::statistics(qint64* customers)
{
    std::optional<CustomerStatistics> figures;
    const double milliseconds = timed([&] {
        figures = CustomerStatistics::read(m_window->database(), {}, QDate::currentDate());
    });
    *customers = figures ? figures->total.customers : -1;
    return milliseconds;
}

double ProgramBench::ledgerMonths(qint64* months)
{
    std::optional<QList<LedgerStatistics::Month>> figures;
    const double milliseconds = timed([&] {
        figures =
            LedgerStatistics::readMonths(m_window->database(), std::nullopt, QDate::currentDate());
    });
    *months = figures ? figures->size() : -1;
    return milliseconds;
}

double ProgramBench::dueList(qint64* customers)
{
    // The window comes up once; each run then reads the list again, as 刷新 or a change of the
    // customers does.
    DueListWindow& dueList = m_window->dueList();
    if (!dueList.isVisible())
        m_window->form().工具条1到期提醒->trigger();
    // Timed up to the filled grid: the paint that follows costs the same few milliseconds
    // whatever the list holds (the rows in view), so it is left out of the ratio.
    const Stopwatch stopwatch;
    dueList.reloadDueList();
    const double milliseconds = stopwatch.milliseconds();
    QCoreApplication::processEvents();
    const GridControl* list = dueList.findChild<GridControl*>(QStringLiteral("到期列表表格"));
    // Counts filled rows from row 1 down to the first empty number cell. With 5 rows of which 1 to
    // 3 are filled, it stops at row 4 and gives 3.
    qint64 listed = 0;
    while (listed + 1 < list->rowCount() && !list->cellText(int(listed) + 1, 0).isEmpty())
        ++listed;
    *customers = listed;
    return milliseconds;
}

// Reloads the grid first, outside the timing, so the export does not depend on what an earlier
// measurement left there. The count comes from the written file: 4 line ends mean a header and 3
// customers, and a file that cannot be opened gives -1.
double ProgramBench::exportGrid(const QString& path, qint64* customers)
{
    m_window->customerGrid().loadCustomerGrid();
    QCoreApplication::processEvents();
    m_dialogs.expectSaveFile(path);
    const double milliseconds = timed([&] { m_window->form().主窗口弹出窗口导出->trigger(); });
    QFile file(path);
    qint64 lines = 0;
    if (file.open(QIODevice::ReadOnly))
        while (!file.atEnd())
            lines += file.readLine().endsWith('\n') ? 1 : 0;
    // Customers hold no line break here, so every line past the header is one customer.
    *customers = lines - 1;
    return milliseconds;
}

// The page count is read from the finished PDF and is 0 if it cannot be opened. The line break in
// the search text keeps the page tree's "/Type /Pages" from being counted as a page.
double ProgramBench::printGrid(const QString& path, int* pages)
{
    m_window->customerGrid().loadCustomerGrid();
    QCoreApplication::processEvents();
    m_printer.outputFile = path;
    const double milliseconds = timed([&] { m_window->form().操作菜单打印->trigger(); });
    // Every page object of the PDF names its type once.
    QFile file(path);
    *pages = file.open(QIODevice::ReadOnly) ? int(file.readAll().count("/Type /Page\n")) : 0;
    return milliseconds;
}

// The records are read before the clock starts, so the figure covers the renewal alone.
double ProgramBench::renew(const QList<qint64>& numbers)
{
    Database& database = m_window->database();
    QList<CustomerRecord> chosen;
    for (const qint64 number : numbers) {
        const Recordset row = database.query(database.statements().selectCustomer(number));
        chosen << Customers::record(row);
    }
    std::optional<QList<CustomerRenewal>> renewals;
    const double milliseconds =
        timed([&] { renewals = Renewal::renew(database, chosen, RenewalTerm()); });
    // Fails both when the call returned nothing and when a single customer had another outcome,
    // since a partial renewal would give a misleadingly low time.
    const bool allRenewed =
        renewals && std::all_of(renewals->begin(), renewals->end(), [](const auto& renewal) {
            return renewal.outcome == CustomerRenewal::Outcome::Renewed;
        });
    if (!allRenewed)
        qFatal("the renewal did not renew every customer");
    return milliseconds;
}

// Keeps the event loop turning while a backup runs and returns the longest gap between two turns,
// in wall-clock milliseconds. Turns ending at 1.0, 1.3 and 9.3 ms give 8.0. It returns only once
// backupFinished has arrived.
double ProgramBench::longestPauseDuringBackup()
{
    BackupScheduler& backups = m_window->backups();
    bool finished = false;
    // Connected before the backup is scheduled, so the signal cannot be missed.
    const QMetaObject::Connection done =
        connect(&backups, &BackupScheduler::backupFinished, this, [&] { finished = true; });
    backups.scheduleAutomaticBackups(0);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        // Keeps the loop from spinning at full load; the 0.2 ms slept is part of each following
        // gap.
        QThread::usleep(200);
    }
    // The lambda refers to a local variable, so the connection must not survive this call.
    disconnect(done);
    return double(longest) / 1e6;
}

// Drops empty rows from the bottom instead of counting from the top. With 6 rows of which 4 and 5
// are empty, it returns 3; a grid with only row 0 returns 0.
qint64 ProgramBench::customersShown() const
{
    const GridControl* grid = m_window->form().主窗口高级表格;
    qint64 rows = grid->rowCount() - 1;
    while (rows > 0 && grid->cellText(int(rows), 0).isEmpty())
        --rows;
    return rows;
}

QString ProgramBench::rootText() const
{
    return m_window->form().主窗口树型框->topLevelItem(0)->text(0);
}

QString ProgramBench::unexpectedBoxes() const { return m_dialogs.failureReport(); }
