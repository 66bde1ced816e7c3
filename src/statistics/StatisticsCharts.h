#pragma once

#include "db/statistics/CustomerStatistics.h"

#include <QWidget>

class QChartView;
class QComboBox;

// The statistics as bar charts: customers by year of purchase, or by month within one year
// the user picks, and the price sums of the renewals due in each of the coming twelve months.
class StatisticsCharts : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsCharts(QWidget* parent = nullptr);

    void showStatistics(const CustomerStatistics& statistics);

    QComboBox* purchaseChooser() const { return m_purchaseChooser; }
    QChartView* purchaseChart() const { return m_purchaseChart; }
    QChartView* dueChart() const { return m_dueChart; }

private:
    void showPurchases();

    QComboBox* m_purchaseChooser;
    QChartView* m_purchaseChart;
    QChartView* m_dueChart;
    // What the purchase chart draws from, for when the user picks another year.
    QList<CustomerStatistics::Year> m_years;
    QList<CustomerStatistics::Month> m_months;
};
