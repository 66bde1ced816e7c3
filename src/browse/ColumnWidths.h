#pragma once

#include <QList>
#include <QObject>
#include <QString>

class GridControl;

// The customer grid's column widths as the user left them, kept in set.ini ([客户列表] 列宽, the
// widths in pixels from the second column on, separated by commas) from one run to the next.
// The first column's width is the grid's own, which follows the number of rows.
// When the grid grows wider than the design's (a resized window), the columns widen in
// proportion, and the widths kept are those at the design's width, so that a window maximised at
// one start and not at the next shows the same columns. Widened, a column whose texts in view
// would still be cut (a company's full name, a long domain) is made as wide as they need, first
// from the room the columns with more than their texts need can give (none narrower than at the
// design's width), then by widening the grid, which scrolls.
class ColumnWidths : public QObject {
public:
    ColumnWidths(GridControl& grid, const QString& programFolder);

    // Start-up, after the grid has its design widths: the saved widths, when there are saved
    // widths for every column. A line that is not that (edited by hand, from a grid of another
    // shape) leaves the design widths.
    void restoreColumnWidths();
    // When the program ends: the widths as they are now, written only when they changed.
    void saveColumnWidths() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySaved();
    QString widthsText() const;
    void followGridWidth();
    // Shows the columns at the grid's scale, shared out to fit their texts when widened.
    void showWidths();
    // What each column's header and the rows in view and just below need to be read whole.
    void measureTexts();
    void followUserDrag(int column, int width);

    GridControl& m_grid;
    QString m_settingsFile;
    QString m_atStart; // the widths after start-up
    const int m_designWidth;
    qreal m_scale = 1; // the grid's width against the design's
    // From the second column on: each width at the design's width, as the user left it, and
    // what the texts measured last need.
    QList<qreal> m_designed;
    QList<int> m_needed;
    bool m_showing = false; // while this class sets the widths, not the user
};
