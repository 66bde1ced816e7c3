#pragma once

#include "db/statistics/LedgerStatistics.h"

#include <QList>
#include <QString>

class GridControl;
class QWidget;

// The ledger's figures as grids beside the customer statistics, which print, preview and
// export the same way: income, cost and profit by month and by year of receipt and by space
// type, new sales apart from renewals, and the renewal rate of the past twelve months. Amounts
// in 元, as their headers say.
class LedgerTables {
public:
    enum Table { Months, Years, SpaceTypes, Renewals, TableCount };

    explicit LedgerTables(QWidget* parent);

    GridControl* grid(Table table) const { return m_grids[table]; }
    // The tab caption, and the part of a printout's title after "收入统计".
    static QString caption(Table table);

    void showStatistics(const LedgerStatistics& statistics);

private:
    QList<GridControl*> m_grids;
};
