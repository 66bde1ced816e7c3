#include "browse/ColumnWidths.h"

#include "os/Configuration.h"
#include "os/IniFile.h"
#include "widgets/GridControl.h"

#include <QEvent>
#include <QStringList>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("客户列表");
const QString kKey = QStringLiteral("列宽");
// A column narrower than this could no longer be found to drag it wider again; wider than this
// is a mistyped number.
constexpr int kNarrowest = 8;
constexpr int kWidest = 2000;
// The first column's width follows the number of rows, set anew at each load of the grid, so
// the kept widths start at the second.
constexpr int kFirstKept = 1;

} // namespace

ColumnWidths::ColumnWidths(GridControl& grid, const QString& programFolder)
    : m_grid(grid), m_settingsFile(Configuration::settingsFile(programFolder)),
      m_designWidth(grid.width())
{
    grid.installEventFilter(this);
}

bool ColumnWidths::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_grid && event->type() == QEvent::Resize)
        followGridWidth();
    return QObject::eventFilter(watched, event);
}

void ColumnWidths::followGridWidth()
{
    const qreal scale = std::max(1.0, qreal(m_grid.width()) / std::max(1, m_designWidth));
    if (std::abs(scale - m_scale) < 1e-6)
        return;
    // Each column as the user left it at the design's width, widened anew: no rounding adds up.
    for (int column = kFirstKept; column < m_grid.columnCount(); ++column) {
        const qreal designed = m_grid.columnWidth(column) / m_scale;
        m_grid.setColumnWidth(column, int(std::lround(designed * scale)));
    }
    m_scale = scale;
}

void ColumnWidths::restoreColumnWidths()
{
    applySaved();
    m_atStart = widthsText();
}

void ColumnWidths::applySaved()
{
    const QStringList parts = IniFile::read(m_settingsFile, kSection, kKey, QString())
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != m_grid.columnCount() - kFirstKept)
        return;
    QList<int> widths;
    for (const QString& part : parts) {
        bool number = false;
        const int width = part.trimmed().toInt(&number);
        if (!number || width < kNarrowest || width > kWidest)
            return;
        widths.append(width);
    }
    for (int at = 0; at < widths.size(); ++at)
        m_grid.setColumnWidth(kFirstKept + at, int(std::lround(widths[at] * m_scale)));
}

void ColumnWidths::saveColumnWidths() const
{
    // Untouched widths are not written: a run that only looked leaves set.ini as it was.
    const QString now = widthsText();
    if (now != m_atStart)
        IniFile::write(m_settingsFile, kSection, kKey, now);
}

QString ColumnWidths::widthsText() const
{
    QStringList widths;
    for (int column = kFirstKept; column < m_grid.columnCount(); ++column)
        widths.append(QString::number(std::lround(m_grid.columnWidth(column) / m_scale)));
    return widths.join(QLatin1Char(','));
}
