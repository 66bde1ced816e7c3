#include "widgets/GridControl.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

namespace {

using RowRange = QPair<int, int>;

const QColor kOdd(255, 255, 225);
const QColor kEven(225, 240, 255);
const QColor kHeader(236, 233, 216);
const QColor kSelection(199, 217, 241);
const QColor kGridLines(192, 192, 192);

QAbstractItemModelTester* watch(GridControl& grid)
{
    return new QAbstractItemModelTester(
        grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest, &grid);
}

QColor background(const GridControl& grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row - 1, column);
    return qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)).color();
}

bool centred(const GridControl& grid, int row, int column)
{
    const QVariant alignment =
        row == 0 ? grid.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                 : grid.model()->index(row - 1, column).data(Qt::TextAlignmentRole);
    const auto flags = Qt::Alignment(alignment.toInt());
    // Every cell is vertically centred; only the horizontal part tells centred from not.
    if (!(flags & Qt::AlignVCenter))
        return false;
    return (flags & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter;
}

// Row n of every column holds "r<n>c<column>", so moved or lost rows show up by name.
void fillNamed(GridControl& grid)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.setCellText(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
}

QStringList firstColumn(const GridControl& grid)
{
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cellText(row, 0);
    return texts;
}

QPoint centreOf(const GridControl& grid, int row, int column = 1)
{
    return grid.visualRect(grid.model()->index(row - 1, column)).center();
}

// A left drag as a mouse sends it: QTest::mouseMove carries no buttons.
void dragTo(QWidget* viewport, const QPoint& position)
{
    QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

class TestGridControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowZeroIsTheHeader()
    {
        GridControl grid(3, 4);
        watch(grid);
        grid.setCellText(0, 1, QStringLiteral("客户名"));
        grid.setCellText(1, 1, QStringLiteral("张三"));
        grid.setCellText(3, 2, QStringLiteral("末行"));

        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.columnCount(), 3);
        QCOMPARE(grid.cellText(0, 1), QStringLiteral("客户名"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("客户名"));
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("张三"));
        QCOMPARE(grid.model()->index(2, 2).data().toString(), QStringLiteral("末行"));
        QCOMPARE(grid.cellText(1, 0), QString());
        QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    void outsideTheGrid_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("above the header") << -1 << 0;
        QTest::newRow("below the last row") << 4 << 0;
        QTest::newRow("left of the first column") << 1 << -1;
        QTest::newRow("right of the last column") << 1 << 3;
        QTest::newRow("header, right of the last column") << 0 << 3;
    }

    void outsideTheGrid()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        GridControl grid(3, 4);
        watch(grid);
        fillNamed(grid);
        grid.setCellText(row, column, QStringLiteral("x"));

        QCOMPARE(grid.cellText(row, column), QString());
        QCOMPARE(grid.rowCount(), 4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(grid.cellText(r, c), QStringLiteral("r%1c%2").arg(r).arg(c));
    }

    // The cells of a row share one string, so rewriting one must not disturb its neighbours.
    void rewritingOneCellKeepsTheOthers()
    {
        GridControl grid(4, 3);
        watch(grid);
        grid.setCellText(1, 2, QStringLiteral("cc"));
        grid.setCellText(1, 0, QStringLiteral("a"));
        grid.setCellText(1, 3, QStringLiteral("dddd"));
        grid.setCellText(1, 0, QStringLiteral("长得多的文字"));
        grid.setCellText(1, 2, QString());
        grid.setCellText(1, 1, QStringLiteral("b"));
        grid.setCellText(1, 3, QStringLiteral("d"));

        const QStringList expected = {QStringLiteral("长得多的文字"), QStringLiteral("b"),
                                      QString(), QStringLiteral("d")};
        for (int column = 0; column < 4; ++column)
            QCOMPARE(grid.cellText(1, column), expected[column]);
        QCOMPARE(grid.cellText(2, 0), QString());

        for (int column = 0; column < 4; ++column)
            grid.setCellText(1, column, QString());
        grid.setCellText(1, 3, QStringLiteral("再写"));
        QCOMPARE(grid.cellText(1, 0), QString());
        QCOMPARE(grid.cellText(1, 3), QStringLiteral("再写"));
    }

    // A whole row written at once reads back exactly as if written cell by cell.
    void writingARowAtOnce_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");
        // Texts handed over in UTF-8 read back the same as texts handed over as strings.
        for (const bool utf8 : {false, true}) {
            const auto newRow = [utf8](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", name, utf8 ? " (UTF-8)" : "") << utf8;
            };
            newRow("every cell") << QStringList{"编号1", "", "长一些的文字", "d"}
                                 << QStringList{"编号1", "", "长一些的文字", "d"};
            newRow("the first cells, the rest kept")
                << QStringList{"a", "b"} << QStringList{"a", "b", "old2", "old3"};
            newRow("empty texts") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
            newRow("more cells than columns")
                << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "b", "c", "d"};
            // Long cells need more than one byte for their length; the others must come back
            // character for character.
            const QStringList unusual = {QString(200, u'x'), QString(QChar(0xFEFF)) + "a",
                                         QString("a") + QChar(0) + "b" + QString(20000, u'长'),
                                         QString::fromUcs4(U"𠀀末")};
            newRow("long and unusual texts") << unusual << unusual;
        }
    }

    void writingARowAtOnce()
    {
        QFETCH(bool, utf8);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        GridControl grid(4, 3);
        watch(grid);
        for (int column = 0; column < 4; ++column)
            grid.setCellText(1, column, QStringLiteral("old%1").arg(column));
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);

        if (utf8) {
            QList<QByteArray> texts;
            for (const QString& cell : std::as_const(cells))
                texts << cell.toUtf8();
            const QList<QUtf8StringView> views(texts.begin(), texts.end());
            grid.setRowCells(1, views);
        } else {
            const QList<QStringView> views(cells.begin(), cells.end());
            grid.setRowCells(1, views);
        }
        for (int column = 0; column < 4; ++column)
            QCOMPARE(grid.cellText(1, column), expected[column]);
        QCOMPARE(grid.cellText(2, 0), QString());
        QCOMPARE(changed.size(), 1);
        // The row stays writable cell by cell.
        grid.setCellText(1, 1, QStringLiteral("再写"));
        QCOMPARE(grid.cellText(1, 1), QStringLiteral("再写"));
        QCOMPARE(grid.cellText(1, 3), expected[3]);
    }

    void setRowCountKeepsAndDropsRows()
    {
        GridControl grid(2, 5);
        watch(grid);
        grid.setCellText(0, 0, QStringLiteral("标题"));
        fillNamed(grid);

        grid.setRowCount(3);
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(firstColumn(grid), QStringList({"r1c0", "r2c0"}));
        QCOMPARE(grid.cellText(3, 0), QString());

        grid.setRowCount(6);
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(firstColumn(grid), QStringList({"r1c0", "r2c0", "", "", ""}));

        grid.setRowCount(0);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.model()->rowCount(), 0);
        QCOMPARE(grid.cellText(0, 0), QStringLiteral("标题"));
    }

    void clearCellsKeepsTheHeader()
    {
        GridControl grid(2, 4);
        watch(grid);
        grid.setCellText(0, 1, QStringLiteral("类别"));
        fillNamed(grid);
        grid.clearCells();

        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.cellText(0, 1), QStringLiteral("类别"));
        for (int row = 1; row < 4; ++row)
            for (int column = 0; column < 2; ++column)
                QCOMPARE(grid.cellText(row, column), QString());
    }

    // Rows written again, deleted and cleared leave bytes behind, which the grid reclaims by
    // moving the rows it keeps; every row must read back as last written, the header too.
    void rowsSurviveReclaimingTheirBytes()
    {
        constexpr int rows = 1500;
        GridControl grid(2, rows + 1);
        const auto text = [](int row, int round) {
            return QStringLiteral("第%1行第%2遍").arg(row).arg(round) + QString(400, u'长');
        };
        for (int round = 0; round < 4; ++round) {
            for (int row = 1; row <= rows; ++row) {
                const QString cell = text(row, round);
                const QStringView cells[] = {cell, u"b"};
                grid.setRowCells(row, cells);
                if (row % 100 == 0)
                    grid.setCellText(0, 0, text(0, round));
            }
        }
        for (int row = rows; row >= 1; row -= 2)
            grid.deleteRow(row);
        grid.setCellText(1, 1, QStringLiteral("再写"));

        QCOMPARE(grid.rowCount(), rows / 2 + 1);
        QCOMPARE(grid.cellText(0, 0), text(0, 3));
        for (int row = 1; row <= rows / 2; ++row) {
            QCOMPARE(grid.cellText(row, 0), text(2 * row - 1, 3));
            QCOMPARE(grid.cellText(row, 1),
                     row == 1 ? QStringLiteral("再写") : QStringLiteral("b"));
        }

        grid.clearCells();
        grid.setCellText(2, 0, QStringLiteral("清空以后"));
        QCOMPARE(grid.cellText(1, 0), QString());
        QCOMPARE(grid.cellText(2, 0), QStringLiteral("清空以后"));
        QCOMPARE(grid.cellText(0, 0), text(0, 3));
    }

    void deleteRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("cursor on the deleted middle row") << 6 << 3 << 3 << 3;
        QTest::newRow("cursor below the deleted row keeps its number") << 6 << 4 << 2 << 4;
        QTest::newRow("cursor above the deleted row") << 6 << 1 << 4 << 1;
        QTest::newRow("cursor on the deleted last row moves up") << 6 << 5 << 5 << 4;
        QTest::newRow("cursor on the last row, a row above deleted") << 6 << 5 << 1 << 4;
        QTest::newRow("no cursor stays none") << 6 << -1 << 2 << -1;
        QTest::newRow("only data row: cursor dropped") << 2 << 1 << 1 << -1;
    }

    void deleteRow()
    {
        QFETCH(int, rows);
        QFETCH(int, cursor);
        QFETCH(int, deleted);
        QFETCH(int, cursorAfter);
        GridControl grid(3, rows);
        watch(grid);
        fillNamed(grid);
        grid.setCursorRow(cursor);
        QStringList expected = firstColumn(grid);
        expected.removeAt(deleted - 1);

        grid.deleteRow(deleted);

        QCOMPARE(grid.rowCount(), rows - 1);
        QCOMPARE(firstColumn(grid), expected);
        QCOMPARE(grid.cursorRow(), cursorAfter);
        QCOMPARE(grid.selectedRowRange(), RowRange(cursorAfter, cursorAfter));
    }

    void deleteRowIgnoresTheHeaderAndMissingRows()
    {
        GridControl grid(2, 3);
        watch(grid);
        grid.setCellText(0, 0, QStringLiteral("标题"));
        fillNamed(grid);
        grid.deleteRow(0);
        grid.deleteRow(3);
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.cellText(0, 0), QStringLiteral("标题"));
        QCOMPARE(firstColumn(grid), QStringList({"r1c0", "r2c0"}));
    }

    void cursorAndSelection()
    {
        GridControl grid(3, 6);
        watch(grid);
        QCOMPARE(grid.cursorRow(), -1);
        QCOMPARE(grid.selectedRowRange(), RowRange(-1, -1));

        grid.setCursorRow(4);
        QCOMPARE(grid.cursorRow(), 4);
        QCOMPARE(grid.currentIndex(), grid.model()->index(3, 0));
        QCOMPARE(grid.selectedRowRange(), RowRange(4, 4));
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);

        grid.selectionModel()->select(
            QItemSelection(grid.model()->index(1, 0), grid.model()->index(3, 2)),
            QItemSelectionModel::ClearAndSelect);
        QCOMPARE(grid.selectedRowRange(), RowRange(2, 4));
        grid.setCursorRow(1);
        QCOMPARE(grid.selectedRowRange(), RowRange(1, 1));

        grid.setCursorRow(-1);
        QCOMPARE(grid.cursorRow(), -1);
        QCOMPARE(grid.selectedRowRange(), RowRange(-1, -1));
    }

    void stripesFollowRowNumbers()
    {
        GridControl grid(3, 5);
        watch(grid);
        for (int column = 0; column < 3; ++column)
            QCOMPARE(background(grid, 1, column), QColor(Qt::white));

        grid.setRowStripes(kOdd, kEven);
        auto checkStripes = [&grid] {
            for (int row = 1; row < grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column)
                    if (background(grid, row, column) != (row % 2 == 1 ? kOdd : kEven))
                        return false;
            return true;
        };
        QVERIFY(checkStripes());

        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        grid.deleteRow(1);
        QVERIFY(checkStripes());
        // Views that cache item data must hear that the rows moved up changed colour.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.last().at(1).value<QModelIndex>().row(), 2);

        grid.setRowCount(9);
        QVERIFY(checkStripes());
        grid.setRowCount(4);
        QVERIFY(checkStripes());
    }

    void headerColouredFirstColumn()
    {
        GridControl grid(2, 4);
        watch(grid);
        grid.setRowStripes(kOdd, kEven);
        grid.setFirstColumnHeaderColoured(true);
        for (int row = 1; row < 4; ++row) {
            QCOMPARE(background(grid, row, 0), kHeader);
            QCOMPARE(background(grid, row, 1), row % 2 == 1 ? kOdd : kEven);
        }
        grid.setFirstColumnHeaderColoured(false);
        QCOMPARE(background(grid, 2, 0), kEven);
    }

    void setCentered_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("header only") << 0 << 0 << 0 << 3;
        QTest::newRow("header and data block") << 0 << 2 << 1 << 2;
        QTest::newRow("data block") << 2 << 3 << 2 << 3;
        QTest::newRow("single cell") << 3 << 3 << 0 << 0;
        QTest::newRow("reaching past the grid") << 2 << 99 << 3 << 99;
    }

    void setCentered()
    {
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, firstColumn);
        QFETCH(int, lastColumn);
        GridControl grid(4, 5);
        watch(grid);
        grid.setCentered(firstRow, lastRow, firstColumn, lastColumn);

        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column) {
                const bool inside = row >= firstRow && row <= lastRow && column >= firstColumn
                                    && column <= lastColumn;
                QVERIFY2(centred(grid, row, column) == inside,
                         qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
            }
    }

    void centringTravelsWithItsRow()
    {
        GridControl grid(3, 6);
        watch(grid);
        grid.setCentered(2, 2, 0, 2);
        grid.setCentered(5, 5, 1, 1);

        grid.deleteRow(1);
        QVERIFY(centred(grid, 1, 0));
        QVERIFY(!centred(grid, 2, 0));
        QVERIFY(centred(grid, 4, 1));
        QVERIFY(!centred(grid, 4, 0));

        grid.setRowCount(4);
        grid.setRowCount(6);
        QVERIFY(!centred(grid, 4, 1));
        QVERIFY(!centred(grid, 5, 1));
    }

    void bulkUpdateFillsManyRowsWithOneReset()
    {
        const int rows = 100001;
        const int columns = 12;
        GridControl grid(columns, 20);
        watch(grid);
        grid.setCellText(0, 0, QStringLiteral("编号"));
        QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);

        grid.beginBulkUpdate();
        grid.clearCells();
        grid.setRowCount(rows);
        for (int row = 1; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                grid.setCellText(row, column, QString::number(row * 100 + column));
        grid.setCentered(1, rows - 1, 0, 0);
        grid.endBulkUpdate();

        QCOMPARE(resets.size(), 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(grid.rowCount(), rows);
        QCOMPARE(grid.model()->rowCount(), rows - 1);
        QCOMPARE(grid.cellText(0, 0), QStringLiteral("编号"));
        for (const int row : {1, 50000, rows - 1})
            for (const int column : {0, 5, columns - 1})
                QCOMPARE(grid.cellText(row, column), QString::number(row * 100 + column));
        QCOMPARE(grid.model()->index(rows - 2, 11).data().toString(),
                 QString::number((rows - 1) * 100 + 11));
        QVERIFY(centred(grid, rows - 1, 0));
        QVERIFY(!centred(grid, rows - 1, 1));
    }

    void look()
    {
        GridControl grid(12, 20);
        grid.resize(608, 404);
        grid.setRowStripes(kOdd, kEven);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QVERIFY(grid.verticalHeader()->isHidden());
        QCOMPARE(grid.rowHeight(1), 20);
        QCOMPARE(grid.horizontalHeader()->height(), 20);
        QCOMPARE(grid.columnWidth(11), 60);
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

        grid.setCursorRow(2);
        const QImage image = grid.grab().toImage();
        const QPoint viewport = grid.viewport()->mapTo(&grid, QPoint(0, 0));
        auto pixel = [&](int row, int column) {
            return image.pixelColor(viewport + centreOf(grid, row, column));
        };
        QCOMPARE(pixel(1, 3), kOdd);
        QCOMPARE(pixel(2, 3), kSelection);
        QCOMPARE(pixel(3, 3), kOdd);
        QCOMPARE(pixel(4, 3), kEven);
        // visualRect stops short of the grid line drawn on the cell's right and bottom.
        const QRect cell = grid.visualRect(grid.model()->index(2, 3));
        QCOMPARE(image.pixelColor(viewport + QPoint(cell.right() + 1, cell.center().y())),
                 kGridLines);
        QCOMPARE(image.pixelColor(viewport + QPoint(cell.center().x(), cell.bottom() + 1)),
                 kGridLines);
        const QPoint header = grid.horizontalHeader()->mapTo(&grid, QPoint(30, 10));
        QCOMPARE(image.pixelColor(header), kHeader);

        // The selection keeps its colour while another window has the focus.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!grid.isActiveWindow());
        const QImage inactive = grid.grab().toImage();
        QCOMPARE(inactive.pixelColor(viewport + centreOf(grid, 2, 3)), kSelection);
    }

    void rightPressSelectsTheRowUnderTheMouse_data()
    {
        QTest::addColumn<int>("selectedFrom");
        QTest::addColumn<int>("selectedTo");
        QTest::newRow("another row selected") << 2 << 2;
        QTest::newRow("inside a selected block") << 3 << 7;
    }

    void rightPressSelectsTheRowUnderTheMouse()
    {
        QFETCH(int, selectedFrom);
        QFETCH(int, selectedTo);
        GridControl grid(12, 20);
        watch(grid);
        grid.resize(608, 404);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCursorRow(selectedFrom);
        grid.selectionModel()->select(QItemSelection(grid.model()->index(selectedFrom - 1, 0),
                                                     grid.model()->index(selectedTo - 1, 11)),
                                      QItemSelectionModel::ClearAndSelect);
        QSignalSpy pressed(&grid, &GridControl::rightButtonPressed);
        int cursorSeen = 0;
        connect(&grid, &GridControl::rightButtonPressed, &grid,
                [&] { cursorSeen = grid.cursorRow(); });

        const QPoint position = centreOf(grid, 5, 4);
        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, position);

        QCOMPARE(grid.cursorRow(), 5);
        QCOMPARE(grid.currentIndex().column(), 4);
        QCOMPARE(grid.selectedRowRange(), RowRange(5, 5));
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toPoint(), grid.viewport()->mapToGlobal(position));
        QCOMPARE(cursorSeen, 5);
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, position);
    }

    void rightPressBelowTheRowsClearsTheSelection()
    {
        GridControl grid(12, 5);
        watch(grid);
        grid.resize(608, 404);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCursorRow(2);
        QSignalSpy pressed(&grid, &GridControl::rightButtonPressed);

        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, QPoint(30, 300));

        QCOMPARE(grid.selectedRowRange(), RowRange(-1, -1));
        QCOMPARE(pressed.size(), 1);
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, QPoint(30, 300));
    }

    void leftDragSelectsABlock()
    {
        GridControl grid(12, 20);
        watch(grid);
        grid.resize(608, 404);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy released(&grid, &GridControl::leftButtonReleased);

        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 3));
        dragTo(grid.viewport(), centreOf(grid, 5));
        dragTo(grid.viewport(), centreOf(grid, 7));
        QCOMPARE(released.size(), 0);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, 7));

        QCOMPARE(grid.selectedRowRange(), RowRange(3, 7));
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 5);
        QCOMPARE(released.size(), 1);
    }

    void doubleClickAnywhere_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::newRow("on a row") << QPoint(100, 50);
        QTest::newRow("below the rows") << QPoint(100, 300);
    }

    void doubleClickAnywhere()
    {
        QFETCH(QPoint, position);
        GridControl grid(12, 5);
        grid.resize(608, 404);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy doubleClicked(&grid, &GridControl::doubleClickedInside);

        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, position);

        QCOMPARE(doubleClicked.size(), 1);
    }
};

QTEST_MAIN(TestGridControl)
#include "tst_gridcontrol.moc"
