#include "statistics/StatisticsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

QChartView* chartView(const QString& objectName, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(420, 250);
    return view;
}

// Replaces what the view draws by one set of bars over the categories.
void showBars(QChartView* view, const QString& title, const QStringList& categories,
              const QList<double>& values, const QString& labelFormat)
{
    auto* bars = new QBarSet(title);
    bars->append(values);
    // The theme writes bar labels in white, for inside the bar; these stand above it.
    bars->setLabelColor(QColor(64, 64, 64));
    QFont small = bars->labelFont();
    small.setPointSize(7);
    bars->setLabelFont(small);
    auto* series = new QBarSeries;
    series->append(bars);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));

    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->addSeries(series);
    auto* across = new QBarCategoryAxis;
    across->append(categories);
    QFont labels = across->labelsFont();
    labels.setPointSize(8);
    across->setLabelsFont(labels);
    // Fifteen years side by side leave a year too little room to be read across.
    if (categories.size() > 12)
        across->setLabelsAngle(-90);
    chart->addAxis(across, Qt::AlignBottom);
    series->attachAxis(across);
    auto* up = new QValueAxis;
    const double highest = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    const double lowest = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    // Room above the highest bar for its label; an empty chart still gets a scale.
    up->setRange(std::min(0.0, lowest * 1.15), std::max(highest * 1.15, 5.0));
    up->applyNiceNumbers();
    up->setLabelFormat(labelFormat);
    up->setLabelsFont(labels);
    chart->addAxis(up, Qt::AlignLeft);
    series->attachAxis(up);

    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
}

} // namespace

StatisticsCharts::StatisticsCharts(QWidget* parent)
    : QWidget(parent), m_purchaseChooser(new QComboBox(this)),
      m_purchaseChart(chartView(QStringLiteral("统计窗口购买图表"), this)),
      m_dueChart(chartView(QStringLiteral("统计窗口续费图表"), this))
{
    m_purchaseChooser->setObjectName(QStringLiteral("统计窗口购买图表范围"));
    m_purchaseChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* chooserLine = new QHBoxLayout;
    chooserLine->addWidget(new QLabel(QStringLiteral("购买时间图表："), this));
    chooserLine->addWidget(m_purchaseChooser);
    chooserLine->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(chooserLine);
    layout->addWidget(m_purchaseChart, 1);
    layout->addWidget(m_dueChart, 1);

    connect(m_purchaseChooser, &QComboBox::currentIndexChanged, this,
            &StatisticsCharts::showPurchases);
}

void StatisticsCharts::showStatistics(const CustomerStatistics& statistics)
{
    m_years = statistics.byYear;
    m_months = statistics.byMonth;
    {
        // The year the user looked at stays chosen while it still has customers.
        const QVariant chosen = m_purchaseChooser->currentData();
        const QSignalBlocker quiet(m_purchaseChooser);
        m_purchaseChooser->clear();
        m_purchaseChooser->addItem(QStringLiteral("按年"));
        for (auto year = m_years.crbegin(); year != m_years.crend(); ++year)
            m_purchaseChooser->addItem(QStringLiteral("%1年（按月）").arg(year->year), year->year);
        m_purchaseChooser->setCurrentIndex(std::max(0, m_purchaseChooser->findData(chosen)));
    }
    showPurchases();

    QStringList months;
    QList<double> prices;
    for (const CustomerStatistics::DueMonth& due : statistics.dueMonths) {
        months << QStringLiteral("%1月").arg(due.month.month());
        prices << due.price.value();
    }
    const QString range = statistics.dueMonths.isEmpty()
                              ? QString()
                              : QStringLiteral("%1年%2月—%3年%4月")
                                    .arg(statistics.dueMonths.first().month.year())
                                    .arg(statistics.dueMonths.first().month.month())
                                    .arg(statistics.dueMonths.last().month.year())
                                    .arg(statistics.dueMonths.last().month.month());
    showBars(m_dueChart, QStringLiteral("未来12个月到期的续费价格合计（%1）").arg(range), months,
             prices, QStringLiteral("%.0f"));
}

void StatisticsCharts::showPurchases()
{
    QStringList categories;
    QList<double> customers;
    const QVariant year = m_purchaseChooser->currentData();
    if (!year.isValid()) {
        for (const CustomerStatistics::Year& line : std::as_const(m_years)) {
            categories << QString::number(line.year);
            customers << double(line.line.customers);
        }
        showBars(m_purchaseChart, QStringLiteral("每年购买的客户数"), categories, customers,
                 QStringLiteral("%.0f"));
        return;
    }
    for (int month = 1; month <= 12; ++month) {
        categories << QStringLiteral("%1月").arg(month);
        customers << 0;
    }
    for (const CustomerStatistics::Month& line : std::as_const(m_months)) {
        if (line.year == year.toInt())
            customers[line.month - 1] = double(line.line.customers);
    }
    showBars(m_purchaseChart, QStringLiteral("%1年每月购买的客户数").arg(year.toInt()), categories,
             customers, QStringLiteral("%.0f"));
}
