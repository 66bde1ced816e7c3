#include "search/SearchProgress.h"

#include "shell/MainForm.h"

#include <QFrame>
#include <QLabel>

#include <cmath>

void SearchProgress::updateSearchProgress(qint64 row, qint64 total)
{
    if (total <= 0)
        return;
    const int width = int(std::floor(double(row) / double(total) * fullWidth));
    QLabel* bar = m_form.查找进度标签;
    if (bar->width() == width)
        return;
    // The percentage follows the drawn width, so the text never claims more than it shows.
    const int percent = int(std::floor(double(width) / fullWidth * 100));
    bar->resize(width, bar->height());
    bar->setText(QString::number(percent) + QLatin1Char('%'));
    bar->repaint();
    m_form.查找外形框->repaint();
}

bool SearchProgress::isShown() const { return m_form.查找进度外形框->isVisible(); }
