/*
 * Turns ledger figures that are already computed into text rows for four grids. The constructor
 * makes the grids, and showStatistics refills all of them on each call, closing every table with a
 * total row. The helpers in the unnamed namespace fix the order of the cells, which has to agree
 * with the headers. The grids sit in m_grids at the position of their Table value, so that order
 * is shared by the constructor, showStatistics and callers of grid().
 */
#include "statistics/LedgerTables.h"

#include "db/MoneySum.h"
#include "statistics/StatisticsGrids.h"
#include "widgets/GridControl.h"

#include <QStringList>

namespace {

// The money columns after a table's first, the unit in each header.
const QStringList lineHeader = {QStringLiteral("新购笔数"),
                                QStringLiteral("新购（元）"),
                                QStringLiteral("续费笔数"),
                                QStringLiteral("续费（元）"),
                                QStringLiteral("收款/退款/调整（元）"),
                                QStringLiteral("收入（元）"),
                                QStringLiteral("成本（元）"),
                                QStringLiteral("利润（元）")};
// One width for each entry of lineHeader, in the same order. statisticsGrids::make looks widths up
// by header position, so a column added to one list must be added to the other and to lineCells.
const QList<int> lineWidths = {64, 90, 64, 90, 130, 90, 90, 90};

QStringList lineCells(const QString& label, const LedgerLine& line)
{
    // Nine cells: the label, then one for each entry of lineHeader.
    return {label,
            QString::number(line.purchases),
            textOfCents(line.purchaseCents),
            QString::number(line.renewals),
            textOfCents(line.renewalCents),
            textOfCents(line.otherCents()),
            textOfCents(line.incomeCents),
            textOfCents(line.costCents),
            textOfCents(line.profitCents())};
}

QString monthText(const QDate& month)
{
    // The month has no leading zero: a date in March 2024 gives 2024年3月.
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}

QStringList renewalCells(const QString& label, const RenewalMonth& month)
{
    // A month without a rate shows a dash, so that it can't be mistaken for one in which nobody
    // renewed. Otherwise the rate is rounded to one decimal: 66.67 becomes 66.7%.
    const std::optional<double> rate = month.ratePercent();
    return {label,
            QString::number(month.expired),
            QString::number(month.renewedInTime),
            QString::number(month.renewedLate),
            QString::number(month.lapsed),
            QString::number(month.pending()),
            rate ? QStringLiteral("%1%").arg(*rate, 0, 'f', 1) : QStringLiteral("—")};
}

} // namespace

LedgerTables::LedgerTables(QWidget* parent)
{
    // The four grids must be appended in the order of the Table enum, since m_grids[Months] and
    // the like pick them by position.
    m_grids << statisticsGrids::make("统计窗口按月收入表格",
                                     QStringList{QStringLiteral("收款月份")} + lineHeader,
                                     QList<int>{90} + lineWidths, parent);
    m_grids << statisticsGrids::make("统计窗口按年收入表格",
                                     QStringList{QStringLiteral("收款年份")} + lineHeader,
                                     QList<int>{90} + lineWidths, parent);
    m_grids << statisticsGrids::make("统计窗口空间类型收入表格",
                                     QStringList{QStringLiteral("空间类型")} + lineHeader,
                                     QList<int>{120} + lineWidths, parent);
    m_grids << statisticsGrids::make("统计窗口续费率表格",
                                     {QStringLiteral("到期月份"), QStringLiteral("到期"),
                                      QStringLiteral("当月内续费"), QStringLiteral("逾期后续费"),
                                      QStringLiteral("已流失"), QStringLiteral("尚未到期"),
                                      QStringLiteral("续费率")},
                                     {90, 56, 80, 80, 64, 64, 64}, parent);
    // The tooltips are tied to column numbers, so moving a column in the header above means
    // renumbering them here. Column 0, the month, has none.
    GridControl* renewals = m_grids[Renewals];
    renewals->setHeaderToolTip(1, QStringLiteral("这个月服务到期的客户（按新购、续费的账目）"));
    renewals->setHeaderToolTip(2, QStringLiteral("到期当月结束前续费的，提前续费的也算"));
    renewals->setHeaderToolTip(3, QStringLiteral("到期当月以后才续费的"));
    renewals->setHeaderToolTip(4, QStringLiteral("到期日已过，还没有续费的"));
    renewals->setHeaderToolTip(5, QStringLiteral("还没有到期，也还没有续费的"));
    renewals->setHeaderToolTip(6, QStringLiteral("已续费 ÷（已续费 + 已流失）"));
}

QString LedgerTables::caption(Table table)
{
    switch (table) {
    case Months:
        return QStringLiteral("按月收入");
    case Years:
        return QStringLiteral("按年收入");
    case SpaceTypes:
        return QStringLiteral("按空间类型收入");
    // Listed instead of a default label, so that a compiler which checks enum switches can point
    // out a table added later.
    case Renewals:
    case TableCount:
        break;
    }
    return QStringLiteral("续费率");
}

void LedgerTables::showStatistics(const LedgerStatistics& statistics)
{
    const QString total = QStringLiteral("合计");
    // The month and year tables sum to less than the total only when a damaged file holds a
    // day of receipt the engine cannot read.
    LedgerLine dated;
    QList<QStringList> rows;
    for (const LedgerStatistics::Month& month : statistics.byMonth) {
        rows << lineCells(monthText(month.month), month.line);
        // Summed here from the months and used again as the total row of the year table.
        dated.add(month.line);
    }
    rows << lineCells(total, dated);
    statisticsGrids::fill(m_grids[Months], rows);

    // The same list serves all four tables; without clearing it, the month rows would turn up
    // again among the years.
    rows.clear();
    for (const LedgerStatistics::Year& year : statistics.byYear)
        rows << lineCells(QStringLiteral("%1年").arg(year.year), year.line);
    // This is the sum over the months, so it matches the rows above only while byMonth and byYear
    // cover the same entries.
    rows << lineCells(total, dated);
    statisticsGrids::fill(m_grids[Years], rows);

    rows.clear();
    for (const LedgerStatistics::SpaceType& type : statistics.bySpaceType)
        rows << lineCells(type.name.isEmpty() ? QStringLiteral("（无空间类型）") : type.name,
                          type.line);
    // The overall total, not dated: a receipt day that can't be read doesn't keep an entry out of
    // this table.
    rows << lineCells(total, statistics.total);
    statisticsGrids::fill(m_grids[SpaceTypes], rows);

    rows.clear();
    RenewalMonth all;
    for (const RenewalMonth& month : statistics.renewalMonths) {
        rows << renewalCells(monthText(month.month), month);
        // Adds up the counts, so the last row takes its rate from the sums and doesn't average the
        // monthly rates. By the formula in the column's tooltip, 1 renewed of 2 and 9 of 10 give
        // 10 of 12, or 83.3%, not 70%.
        all.add(month);
    }
    rows << renewalCells(total, all);
    statisticsGrids::fill(m_grids[Renewals], rows);
}
