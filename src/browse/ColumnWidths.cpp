#include "browse/ColumnWidths.h"

#include "os/Configuration.h"
#include "os/IniFile.h"
#include "widgets/GridControl.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QStringList>

#include <algorithm>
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
// The rows measured from the top one in view: those a glance or a page down shows, few enough
// that a load of a hundred thousand customers does not wait for them.
constexpr int kMeasuredRows = 200;
constexpr int kGridLine = 1;

// A column made wider than this for its texts would hide the others: a note of a hundred
// characters is left cut.
constexpr int kWidestFitted = 480;

// `shown` with each column whose need is more than it shows widened to its need (at most
// kWidestFitted), taking the pixels from the columns that have room beyond their need and their
// `least`, each giving in proportion to its room; what they cannot give widens the grid, whose
// columns scroll.
QList<int> sharedToFit(QList<int> shown, const QList<int>& needed, const QList<int>& least)
{
    QList<int> room(shown.size(), 0);
    qint64 allRoom = 0, allLack = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int need = std::min(needed.value(i), kWidestFitted);
        room[i] = std::max(0, shown[i] - std::max(need, least.value(i)));
        allRoom += room[i];
        if (need > shown[i]) {
            allLack += need - shown[i];
            shown[i] = need;
        }
    }
    const qint64 taken = std::min(allRoom, allLack);
    if (taken == 0)
        return shown;
    // Whole pixels: the shares rounded down, then the pixels left one each to the first columns
    // that can still give one.
    qint64 left = taken;
    QList<int> given(room.size(), 0);
    for (qsizetype i = 0; i < room.size(); ++i) {
        given[i] = int(room[i] * taken / allRoom);
        left -= given[i];
    }
    for (qsizetype i = 0; left > 0 && i < room.size(); ++i)
        if (given[i] < room[i]) {
            ++given[i];
            --left;
        }
    for (qsizetype i = 0; i < room.size(); ++i)
        shown[i] -= given[i];
    return shown;
}

} // namespace

ColumnWidths::ColumnWidths(GridControl& grid, const QString& programFolder)
    : m_grid(grid), m_settingsFile(Configuration::settingsFile(programFolder)),
      m_designWidth(grid.width())
{
    for (int column = kFirstKept; column < grid.columnCount(); ++column)
        m_designed.append(grid.columnWidth(column));
    grid.installEventFilter(this);
    connect(grid.horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { followUserDrag(column, width); });
    // A new list (a category clicked, a search) may hold longer texts than the one before.
    connect(grid.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_scale > 1) {
            measureTexts();
            showWidths();
        }
    });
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
    if (m_scale == 1)
        measureTexts();
    m_scale = scale;
    showWidths();
}

void ColumnWidths::showWidths()
{
    QList<int> shown, least;
    for (const qreal designed : m_designed) {
        shown.append(int(std::lround(designed * m_scale)));
        least.append(int(std::lround(designed)));
    }
    // At the design's width the columns are exactly as the user left them.
    if (m_scale > 1)
        shown = sharedToFit(shown, m_needed, least);
    m_showing = true;
    for (qsizetype at = 0; at < shown.size(); ++at)
        m_grid.setColumnWidth(kFirstKept + int(at), shown[at]);
    m_showing = false;
}

void ColumnWidths::measureTexts()
{
    m_needed.clear();
    const QAbstractItemModel& model = *m_grid.model();
    const int top = std::max(0, m_grid.rowAt(0));
    const int bottom = std::min(model.rowCount(), top + kMeasuredRows);
    for (int column = kFirstKept; column < m_grid.columnCount(); ++column) {
        int need = m_grid.horizontalHeader()->sectionSizeHint(column);
        for (int row = top; row < bottom; ++row)
            need = std::max(need, m_grid.sizeHintForIndex(model.index(row, column)).width());
        // The grid's line takes a pixel of each cell's width from its text.
        m_needed.append(need + kGridLine);
    }
}

void ColumnWidths::followUserDrag(int column, int width)
{
    if (!m_showing && column >= kFirstKept && column - kFirstKept < m_designed.size())
        m_designed[column - kFirstKept] = width / m_scale;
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
        m_designed[at] = widths[at];
    showWidths();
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
    for (const qreal designed : m_designed)
        widths.append(QString::number(std::lround(designed)));
    return widths.join(QLatin1Char(','));
}
