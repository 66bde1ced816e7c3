#include "statistics/StatisticsWindow.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Categories.h"
#include "db/Database.h"
#include "db/MoneySum.h"
#include "db/statistics/CustomerStatistics.h"
#include "db/statistics/LedgerStatistics.h"
#include "form/Tags.h"
#include "os/Clock.h"
#include "report/GridExport.h"
#include "report/GridReport.h"
#include "statistics/StatisticsCharts.h"
#include "widgets/GridControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString money(const MoneySum& sum) { return formatNumberText(sum.value()); }

// "-1234.50 元"
QString yuanWithUnit(qint64 cents) { return textOfCents(cents) + QStringLiteral(" 元"); }

// "3 位客户的价格无法识别" for each kind of value that some customers hold unreadably.
QStringList unreadableCounts(const CustomerStatistics& s)
{
    QStringList counts;
    const QList<QPair<qint64, QString>> kinds = {
        {s.unreadablePrices, QStringLiteral("价格")},
        {s.unreadableCosts, QStringLiteral("成本")},
        {s.unreadableProfits, QStringLiteral("利润")},
        {s.unreadablePurchaseDates, QStringLiteral("购买时间")},
        {s.unreadableExpiryDates, QStringLiteral("到期时间")}};
    for (const auto& [count, name] : kinds) {
        if (count > 0)
            counts << QStringLiteral("%1 位客户的%2无法识别").arg(count).arg(name);
    }
    return counts;
}

} // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent, Database& database, Dialogs& dialogs,
                                   Clock& clock, PrinterChooser& chooser,
                                   const QString& programFolder)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_clock(clock),
      m_programFolder(programFolder), m_scope(new QComboBox(this)), m_summary(new QLabel(this)),
      m_tableTabs(new QTabWidget(this)), m_tables(m_tableTabs), m_ledgerTables(m_tableTabs),
      m_charts(new StatisticsCharts(this)),
      m_openButton(new QPushButton(QStringLiteral("打开客户"), this)),
      m_followTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("统计窗口"));
    setWindowTitle(QStringLiteral("统计"));
    // Beside the main window, which stays usable: a customer opened from here shows there.
    setWindowModality(Qt::NonModal);
    // Small enough for a laptop's screen, which it must fit on whole.
    setMinimumSize(760, 520);
    resize(1100, 680);

    m_scope->setObjectName(QStringLiteral("统计窗口范围"));
    m_scope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_summary->setObjectName(QStringLiteral("统计窗口摘要"));
    m_summary->setWordWrap(true);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_tableTabs->setObjectName(QStringLiteral("统计窗口表格页"));
    for (int table = 0; table < StatisticsTables::TableCount; ++table) {
        const auto which = StatisticsTables::Table(table);
        m_tableTabs->addTab(m_tables.grid(which), StatisticsTables::caption(which));
    }
    for (int table = 0; table < LedgerTables::TableCount; ++table) {
        const auto which = LedgerTables::Table(table);
        m_tableTabs->addTab(m_ledgerTables.grid(which), LedgerTables::caption(which));
    }
    // Every table prints the same way, whichever tab it is on.
    for (int tab = 0; tab < m_tableTabs->count(); ++tab)
        m_reports.push_back(
            std::make_unique<GridReport>(*tableGrid(tab), dialogs, clock, chooser, programFolder));
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(0);
    connect(m_followTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && reloadScopes())
            reloadStatistics();
    });

    m_openButton->setObjectName(QStringLiteral("统计窗口打开客户"));
    m_openButton->setToolTip(QStringLiteral("在添加/修改页打开选中的客户，改正无法识别的内容"));
    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("统计窗口打印"));
    printButton->setToolTip(QStringLiteral("打印当前的表格"));
    auto* previewButton = new QPushButton(QStringLiteral("打印预览"), this);
    previewButton->setObjectName(QStringLiteral("统计窗口打印预览"));
    previewButton->setToolTip(QStringLiteral("预览当前表格的打印效果"));
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("统计窗口导出"));
    exportButton->setToolTip(QStringLiteral("把当前的表格保存为 CSV 文件，可用电子表格打开"));
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("统计窗口关闭"));

    auto* scopeLine = new QHBoxLayout;
    scopeLine->addWidget(new QLabel(QStringLiteral("统计范围："), this));
    scopeLine->addWidget(m_scope);
    scopeLine->addStretch(1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tableTabs);
    splitter->addWidget(m_charts);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({530, 570});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openButton);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(previewButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scopeLine);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(m_scope, &QComboBox::activated, this, &StatisticsWindow::reloadStatistics);
    GridControl* unreadable = m_tables.grid(StatisticsTables::Unreadable);
    connect(unreadable, &GridControl::doubleClickedInside, this,
            &StatisticsWindow::openUnreadableCustomer);
    connect(m_openButton, &QPushButton::clicked, this, &StatisticsWindow::openUnreadableCustomer);
    // The button opens a row of the unreadable list only, so it shows only with that list.
    connect(m_tableTabs, &QTabWidget::currentChanged, this,
            [this](int table) { m_openButton->setVisible(table == StatisticsTables::Unreadable); });
    m_openButton->hide();
    connect(m_summary, &QLabel::linkActivated, this,
            [this] { m_tableTabs->setCurrentIndex(StatisticsTables::Unreadable); });
    connect(printButton, &QPushButton::clicked, this, [this] { printTable(false); });
    connect(previewButton, &QPushButton::clicked, this, [this] { printTable(true); });
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWindow::exportTable);
    connect(closeButton, &QPushButton::clicked, this, &StatisticsWindow::close);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::openStatistics()
{
    if (reloadScopes())
        reloadStatistics();
    show();
    raise();
    activateWindow();
}

void StatisticsWindow::followChanges()
{
    if (isVisible())
        m_followTimer->start();
}

bool StatisticsWindow::reloadScopes()
{
    Recordset categories = m_database.query(m_database.statements().selectCategories());
    if (!categories.isOpen()) {
        m_dialogs.readError();
        return false;
    }
    QStringList names;
    const Categories::Columns columns(categories);
    for (; !categories.atEnd(); categories.next())
        names << Categories::record(categories, columns).name;
    categories.close();

    // The space type looked at last stays chosen while it still exists.
    const QVariant chosen = m_scope->currentData();
    m_scope->clear();
    m_scope->addItem(QStringLiteral("全部客户"));
    for (const QString& name : std::as_const(names))
        m_scope->addItem(name, name);
    m_scope->setCurrentIndex(std::max(0, m_scope->findData(chosen)));
    return true;
}

void StatisticsWindow::reloadStatistics()
{
    const QVariant category = m_scope->currentData();
    const CustomerFilter filter =
        category.isValid() ? CustomerFilter::inCategory(category.toString()) : CustomerFilter();
    const QDate today = m_clock.now().date();
    const std::optional<CustomerStatistics> statistics =
        CustomerStatistics::read(m_database, filter, today);
    const std::optional<LedgerStatistics> ledger =
        statistics ? LedgerStatistics::read(
            m_database,
            category.isValid() ? std::optional<QString>(category.toString()) : std::nullopt, today)
                   : std::nullopt;
    if (!statistics || !ledger) {
        m_dialogs.readError();
        // The figures still shown are those of the scope read last.
        m_scope->setCurrentIndex(std::max(0, m_scope->findText(tag(m_scope).toString())));
        return;
    }
    setTag(m_scope, m_scope->currentText());
    showSummary(*statistics, *ledger);
    m_tables.showStatistics(*statistics);
    m_ledgerTables.showStatistics(*ledger);
    m_charts->showStatistics(*statistics);
    // Short, so that the five tabs fit across the tables.
    m_tableTabs->setTabText(StatisticsTables::Unreadable,
                            QStringLiteral("无法识别（%1）").arg(statistics->unreadable.size()));
}

void StatisticsWindow::showSummary(const CustomerStatistics& s, const LedgerStatistics& ledger)
{
    qint64 dueCustomers = 0;
    MoneySum duePrices;
    for (const CustomerStatistics::DueMonth& due : s.dueMonths) {
        dueCustomers += due.customers;
        duePrices.add(due.price.value());
    }
    QString text = QStringLiteral("%1：客户 %2 位，价格合计 %3，成本合计 %4，利润合计 %5；"
                                  "未来12个月到期 %6 位，续费价格合计 %7。")
                       .arg(m_scope->currentText().toHtmlEscaped())
                       .arg(s.total.customers)
                       .arg(money(s.total.price), money(s.total.cost), money(s.total.profit))
                       .arg(dueCustomers)
                       .arg(money(duePrices));
    const LedgerLine& month = ledger.thisMonth().line;
    const LedgerLine& year = ledger.thisYear().line;
    text += QStringLiteral("<br>账目：本月收入 %1（新购 %2，续费 %3），利润 %4；"
                           "本年收入 %5，利润 %6。")
                .arg(yuanWithUnit(month.incomeCents), yuanWithUnit(month.purchaseCents),
                     yuanWithUnit(month.renewalCents), yuanWithUnit(month.profitCents()),
                     yuanWithUnit(year.incomeCents), yuanWithUnit(year.profitCents()));
    if (ledger.fromCustomerList > 0)
        text += QStringLiteral("%1 笔新购是建立账目时按客户列表的购买时间和价格补记的。")
                    .arg(ledger.fromCustomerList);
    if (ledger.voidedEntries > 0)
        text += QStringLiteral("%1 笔已作废的账目不计入。").arg(ledger.voidedEntries);
    const QStringList unreadable = unreadableCounts(s);
    if (!unreadable.isEmpty())
        text += QStringLiteral("<br><span style=\"color:#b00000\">%1。</span> "
                               "<a href=\"#unreadable\">查看这些客户</a>")
                    .arg(unreadable.join(QStringLiteral("，")));
    m_summary->setText(text);
}

void StatisticsWindow::openUnreadableCustomer()
{
    const qint64 number =
        m_tables.unreadableCustomer(m_tables.grid(StatisticsTables::Unreadable)->cursorRow());
    if (number > 0)
        Q_EMIT openCustomerRequested(number);
}

QString StatisticsWindow::tableTitle() const
{
    // The chooser shows the scope of the figures on screen, a failed read having put it back.
    const QString scope =
        m_scope->currentIndex() > 0 ? m_scope->currentText() + QStringLiteral("，") : QString();
    const int tab = m_tableTabs->currentIndex();
    if (tab < StatisticsTables::TableCount)
        return QStringLiteral("客户统计（%1%2）")
            .arg(scope, StatisticsTables::caption(StatisticsTables::Table(tab)));
    return QStringLiteral("收入统计（%1%2）")
        .arg(scope, LedgerTables::caption(LedgerTables::Table(tab - StatisticsTables::TableCount)));
}

GridControl* StatisticsWindow::tableGrid(int tab) const
{
    if (tab < StatisticsTables::TableCount)
        return m_tables.grid(StatisticsTables::Table(tab));
    return m_ledgerTables.grid(LedgerTables::Table(tab - StatisticsTables::TableCount));
}

// Every table of the window leaves here, whatever kind of file it goes to.
void StatisticsWindow::exportTable()
{
    const int tab = m_tableTabs->currentIndex();
    // The counts and sums are numbers in a workbook, and so is the customer's number in the list
    // of unreadable ones; the names of types and months are texts.
    const GridControl& grid = *tableGrid(tab);
    QList<int> numbers;
    if (tab == StatisticsTables::Unreadable)
        numbers.append(0);
    else
        for (int column = 1; column < grid.columnCount(); ++column)
            numbers.append(column);
    GridExport(grid, m_dialogs, m_programFolder).exportList(tableTitle(), numbers);
}

void StatisticsWindow::printTable(bool preview)
{
    GridReport& report = *m_reports[std::size_t(m_tableTabs->currentIndex())];
    PrintSettings& settings = report.settings();
    settings.titleText = tableTitle();
    settings.titleFontFamilies = {QStringLiteral("黑体"), QStringLiteral("SimHei")};
    settings.titleSize = 18;
    settings.titleBold = true;
    settings.pageNumberPosition = PrintSettings::PositionCentre;
    settings.printDatePosition = PrintSettings::PositionRight;
    if (preview)
        report.preview(this);
    else
        report.print();
}
