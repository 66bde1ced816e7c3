#include "form/SearchProgress.h"

#include "form/MainForm.h"

#include <QFrame>
#include <QLabel>
#include <QRect>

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
    // The panel is drawn again where a load changes it, the bar and the status line, and
    // nowhere else: its other controls would cost far more to draw than the bar itself.
    const QRect changing =
        m_form.查找进度外形框->geometry().united(m_form.查找信息显示标签->geometry());
    m_form.查找外形框->repaint(changing);
}

bool SearchProgress::isShown() const { return m_form.查找进度外形框->isVisible(); }
