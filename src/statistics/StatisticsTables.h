#pragma once

#include "db/statistics/CustomerStatistics.h"

#include <QList>
#include <QString>

class GridControl;
class QWidget;

// The statistics as grids, which print and preview like the customer grid: by space type, by
// year and by month of purchase, the renewals of the coming twelve months, and the customers
// whose amounts or dates cannot be read.
class StatisticsTables {
public:
    enum Table { SpaceTypes, Years, Months, DueMonths, Unreadable, TableCount };

    explicit StatisticsTables(QWidget* parent);

    GridControl* grid(Table table) const { return m_grids[table]; }
    // The tab caption, and the part of a printout's title after "客户统计".
    static QString caption(Table table);

    void showStatistics(const CustomerStatistics& statistics);

    // The number of the customer on a row of the unreadable list, or 0 for none.
    qint64 unreadableCustomer(int row) const;

private:
    QList<GridControl*> m_grids;
};
