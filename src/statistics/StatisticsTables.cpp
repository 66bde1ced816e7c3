#include "statistics/StatisticsTables.h"

#include "common/TextHelpers.h"
#include "statistics/StatisticsGrids.h"
#include "widgets/GridControl.h"

#include <QStringList>

namespace {

// The stripes of the program's other grids.

const QStringList sumHeader = {QStringLiteral("客户数"), QStringLiteral("价格合计"),
                               QStringLiteral("成本合计"), QStringLiteral("利润合计")};

struct TableLayout {
    const char* objectName;
    QStringList header;
    QList<int> widths;
};

TableLayout layoutOf(StatisticsTables::Table table)
{
    const QList<int> sumWidths = {64, 100, 100, 100};
    switch (table) {
    case StatisticsTables::SpaceTypes:
        return {"统计窗口空间类型表格", QStringList{QStringLiteral("空间类型")} + sumHeader,
                QList<int>{120} + sumWidths};
    case StatisticsTables::Years:
        return {"统计窗口年份表格", QStringList{QStringLiteral("购买年份")} + sumHeader,
                QList<int>{120} + sumWidths};
    case StatisticsTables::Months:
        return {"统计窗口月份表格", QStringList{QStringLiteral("购买月份")} + sumHeader,
                QList<int>{120} + sumWidths};
    case StatisticsTables::DueMonths:
        return {"统计窗口续费表格",
                {QStringLiteral("到期月份"), QStringLiteral("到期客户数"),
                 QStringLiteral("续费价格合计")},
                {120, 90, 120}};
    case StatisticsTables::Unreadable:
    case StatisticsTables::TableCount:
        break;
    }
    return {"统计窗口无法识别表格",
            {QStringLiteral("编号"), QStringLiteral("主机名"), QStringLiteral("无法识别的项目")},
            {60, 160, 260}};
}

QString monthText(int year, int month) { return QStringLiteral("%1年%2月").arg(year).arg(month); }

QString unreadableFields(int fields)
{
    static const QList<QPair<int, QString>> names = {
        {UnreadableCustomer::Price, QStringLiteral("价格")},
        {UnreadableCustomer::Cost, QStringLiteral("成本")},
        {UnreadableCustomer::Profit, QStringLiteral("利润")},
        {UnreadableCustomer::PurchaseDate, QStringLiteral("购买时间")},
        {UnreadableCustomer::ExpiryDate, QStringLiteral("到期时间")}};
    QStringList shown;
    for (const auto& [flag, name] : names) {
        if (fields & flag)
            shown << name;
    }
    return shown.join(QStringLiteral("、"));
}

QStringList lineCells(const QString& label, const StatisticsLine& line)
{
    return {label, QString::number(line.customers), formatNumberText(line.price.value()),
            formatNumberText(line.cost.value()), formatNumberText(line.profit.value())};
}

} // namespace

StatisticsTables::StatisticsTables(QWidget* parent)
{
    for (int table = 0; table < TableCount; ++table) {
        const TableLayout layout = layoutOf(Table(table));
        m_grids << statisticsGrids::make(layout.objectName, layout.header, layout.widths, parent);
    }
}

QString StatisticsTables::caption(Table table)
{
    switch (table) {
    case SpaceTypes:
        return QStringLiteral("按空间类型");
    case Years:
        return QStringLiteral("按购买年份");
    case Months:
        return QStringLiteral("按购买月份");
    case DueMonths:
        return QStringLiteral("未来12个月到期");
    case Unreadable:
    case TableCount:
        break;
    }
    return QStringLiteral("无法识别的客户");
}

void StatisticsTables::showStatistics(const CustomerStatistics& statistics)
{
    const QString total = QStringLiteral("合计");
    QList<QStringList> rows;
    for (const CustomerStatistics::SpaceType& type : statistics.bySpaceType)
        rows << lineCells(type.name.isEmpty() ? QStringLiteral("（无空间类型）") : type.name,
                          type.line);
    rows << lineCells(total, statistics.total);
    statisticsGrids::fill(m_grids[SpaceTypes], rows);

    // The year and month tables sum to less than the total when purchase dates are unreadable.
    StatisticsLine dated;
    rows.clear();
    for (const CustomerStatistics::Year& year : statistics.byYear) {
        rows << lineCells(QStringLiteral("%1年").arg(year.year), year.line);
        dated.customers += year.line.customers;
        dated.price.add(year.line.price.value());
        dated.cost.add(year.line.cost.value());
        dated.profit.add(year.line.profit.value());
    }
    rows << lineCells(total, dated);
    statisticsGrids::fill(m_grids[Years], rows);

    rows.clear();
    for (const CustomerStatistics::Month& month : statistics.byMonth)
        rows << lineCells(monthText(month.year, month.month), month.line);
    rows << lineCells(total, dated);
    statisticsGrids::fill(m_grids[Months], rows);

    rows.clear();
    qint64 dueCustomers = 0;
    MoneySum duePrices;
    for (const CustomerStatistics::DueMonth& due : statistics.dueMonths) {
        rows << QStringList{monthText(due.month.year(), due.month.month()),
                            QString::number(due.customers), formatNumberText(due.price.value())};
        dueCustomers += due.customers;
        duePrices.add(due.price.value());
    }
    rows << QStringList{total, QString::number(dueCustomers), formatNumberText(duePrices.value())};
    statisticsGrids::fill(m_grids[DueMonths], rows);

    rows.clear();
    for (const UnreadableCustomer& customer : statistics.unreadable)
        rows << QStringList{QString::number(customer.number), customer.hostName,
                            unreadableFields(customer.fields)};
    statisticsGrids::fill(m_grids[Unreadable], rows);
}

qint64 StatisticsTables::unreadableCustomer(int row) const
{
    if (row < 1)
        return 0;
    return m_grids[Unreadable]->cellText(row, 0).toLongLong();
}
