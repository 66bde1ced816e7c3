/*
 * Lays a grid out on the device's paper and draws it page by page. Each paintPages() call first
 * computes one Layout: fonts and heading, then column edges, then the rows worth printing with
 * their heights, and last the page breaks; each of these steps needs the ones before it. Drawing
 * then only reads that Layout, so all pages and copies agree on where things go. Grid row 0 is the
 * header, and data rows start at 1.
 */
#include "report/ReportPainter.h"

#include "report/CellLines.h"
#include "report/ColumnFit.h"
#include "report/PaperPages.h"
#include "report/PrintedFonts.h"
#include "widgets/GridControl.h"
#include "widgets/GridModel.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Grid sizes are screen pixels at the usual 96 per inch; on paper they keep their size.
constexpr qreal kScreenDpi = 96;
const QColor kPrintedLines(128, 128, 128);
// Between a cell's lines and its text, in grid pixels, on either side.
constexpr qreal kCellPadding = 2;

// The printed faces come first, whatever font the grid was given; the grid's own family
// follows, for a system that has none of them.
QFont printable(QFont font)
{
    // The order of this list is the order of preference, so the grid's family is used only for
    // what the earlier faces lack.
    QStringList families = printedFamilies();
    families.append(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    font.setFamilies(families);
    // A font set in pixels would come out tiny on a fine printer, so it is turned into points,
    // which follow the device's resolution: 16 pixels become 16 * 72 / 96 = 12 points. A font set
    // in points has a pixel size of -1 and is left alone.
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / kScreenDpi);
    return font;
}

// Fills in whichever half of the alignment the model leaves out. No value at all gives left and
// vertically centred; a bare AlignRight becomes right and vertically centred.
Qt::Alignment alignmentOf(const QVariant& value)
{
    Qt::Alignment alignment = value.isValid() ? Qt::Alignment(value.toInt()) : Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    return alignment;
}

// Centre is the default branch. PositionNone would land there too, but paintFooter removes it
// before asking.
Qt::Alignment horizontalAlignment(PrintSettings::Position position)
{
    switch (position) {
    case PrintSettings::PositionLeft:
        return Qt::AlignLeft;
    case PrintSettings::PositionRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

} // namespace

// The grid is held by reference and read at every paint, so it must outlive this object. Settings
// and margins are copies, and later changes to the caller's own do not reach them.
ReportPainter::ReportPainter(const GridControl& grid, const PrintSettings& settings,
                             const ReportMargins& margins, const QDate& printDate)
    : m_grid(grid), m_settings(settings), m_margins(margins), m_printDate(printDate)
{
}

bool ReportPainter::paintPages(QPainter& painter, QPagedPaintDevice& device, int copies) const
{
    // Computed once per call and for this device, since font metrics and pixel sizes differ
    // between a printer, a preview and a PDF.
    const Layout layout = layoutFor(device);
    const int pages = pageCount(layout);
    return paperPages::paintCopies(painter, device, pages, copies,
                                   [&](int page) { paintPage(painter, layout, page, pages); });
}

ReportPainter::Layout ReportPainter::layoutFor(const QPagedPaintDevice& device) const
{
    Layout layout;
    const qreal dpi = device.logicalDpiY();
    const auto fromTenths = [dpi](int tenths) { return paperPages::fromTenths(tenths, dpi); };
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    // At 600 dots per inch one grid pixel is 600 / 96 = 6.25 device pixels.
    layout.gridPixel = dpi / kScreenDpi;

    // The requested title faces come first, with the printed faces as fallback when the system has
    // none of them.
    layout.titleFont.setFamilies(m_settings.titleFontFamilies + printedFamilies());
    layout.titleFont.setPointSize(m_settings.effectiveTitleSize());
    layout.titleFont.setBold(m_settings.titleBold);
    layout.cellFont = printable(m_grid.font());
    layout.footerFont = layout.cellFont;
    layout.footerFont.setBold(true);

    // Margins that leave no room still leave a sliver, so nothing is drawn backwards.
    const qreal left = fromTenths(m_margins.left);
    const qreal right = std::max(left + 1, paper.width() - fromTenths(m_margins.right));
    const qreal titleHeight = QFontMetricsF(layout.titleFont, &device).height();
    layout.title = QRectF(left, fromTenths(m_margins.header), right - left, titleHeight);
    // Tracks the lowest edge of the heading, so the table can be pushed down by whatever the title
    // and subtitle take up.
    qreal headingBottom = layout.title.bottom();
    if (!m_settings.subtitleText.isEmpty()) {
        const qreal subtitleHeight = QFontMetricsF(layout.cellFont, &device).height();
        layout.subtitle = QRectF(left, headingBottom, right - left, subtitleHeight);
        headingBottom = layout.subtitle.bottom();
    }
    // The top margin is a minimum. With a top margin of 20 mm and a gap of 5 mm, a heading ending
    // at 12 mm leaves the table at 20 mm, while one ending at 18 mm pushes it to 23 mm.
    layout.tableTop =
        std::max(fromTenths(m_margins.top), headingBottom + fromTenths(m_margins.titleGap));
    const qreal footerHeight = QFontMetricsF(layout.footerFont, &device).height();
    const qreal footerBottom = paper.height() - fromTenths(m_margins.footer);
    // Built upwards from the footer margin, so a larger font grows into the page and not off the
    // paper.
    layout.footer = QRectF(left, footerBottom - footerHeight, right - left, footerHeight);

    layout.headerHeight = m_grid.horizontalHeader()->height() * layout.gridPixel;
    layout.rowHeight = m_grid.verticalHeader()->defaultSectionSize() * layout.gridPixel;
    // The table stops at the bottom margin or at the footer's top, whichever is higher, so rows do
    // not run into the footer even with a small bottom margin.
    const qreal tableBottom =
        std::min(paper.height() - fromTenths(m_margins.bottom), layout.footer.top());
    // The column edges must be known before measureRows, which decides from them which texts need
    // a second line.
    layout.columnLefts =
        columnLefts(left, right, layout.gridPixel, QFontMetricsF(layout.cellFont, &device));
    measureRows(layout, device);
    // A height of 0 means no totals, both to breakPages and to paintPage. It must be set before
    // the pages are broken, as the totals may need a page of their own.
    if (!m_settings.totalsText.isEmpty())
        layout.totalsHeight = QFontMetricsF(layout.footerFont, &device).height()
                              + 2 * kCellPadding * layout.gridPixel;
    breakPages(layout, tableBottom);
    return layout;
}

// Measures each column's header and texts for fitting. A hidden column gets an empty entry instead
// of being skipped, so that positions in the list stay equal to the grid's column numbers.
QList<ColumnFit::Column> ReportPainter::measuredColumns(qreal gridPixel,
                                                        const QFontMetricsF& metrics) const
{
    QList<ColumnFit::Column> columns;
    // The padding on both sides plus one device pixel, so it is a little more than the two
    // paddings that measureRows and paintRow take off the cell again.
    const qreal padding = 2 * kCellPadding * gridPixel + 1;
    for (int column = 0; column < m_grid.columnCount(); ++column) {
        if (m_grid.isColumnHidden(column)) {
            columns.append(ColumnFit::Column{});
            continue;
        }
        QList<QString> texts;
        texts.reserve(m_grid.rowCount() - 1);
        for (int row = 1; row < m_grid.rowCount(); ++row)
            texts.append(m_grid.cellText(row, column));
        columns.append(ColumnFit::measure(m_grid.cellText(0, column), texts, metrics, padding));
    }
    return columns;
}

// Turns widths into running edges. Widths 100, 0 and 50 from a left of 10 give 10, 110, 110 and
// 160: the hidden middle column starts and ends at the same place, which later code reads as
// nothing to draw.
QList<qreal> ReportPainter::columnLefts(qreal left, qreal right, qreal gridPixel,
                                        const QFontMetricsF& metrics) const
{
    QList<qreal> widths;
    if (m_settings.compressColumns) {
        // Sized to what each column holds, fitted to the paper.
        widths = ColumnFit::fit(measuredColumns(gridPixel, metrics), right - left);
    } else {
        // As wide as on the screen, whether the paper holds them or not.
        for (int column = 0; column < m_grid.columnCount(); ++column)
            widths.append(m_grid.isColumnHidden(column) ? 0
                                                        : m_grid.columnWidth(column) * gridPixel);
    }
    QList<qreal> lefts{left};
    for (const qreal width : std::as_const(widths))
        lefts.append(lefts.last() + width);
    return lefts;
}

// Compares the columns' natural widths, before any squeezing, with the room between the side
// margins. This ignores compressColumns.
bool ReportPainter::tooWideFor(const QPagedPaintDevice& device) const
{
    const QPageLayout page = device.pageLayout();
    const qreal dpi = device.logicalDpiX();
    const QRectF paper = page.fullRectPixels(int(dpi));
    const qreal margins =
        paperPages::fromTenths(std::max(0, m_margins.left) + std::max(0, m_margins.right), dpi);
    const qreal available = paper.width() - margins;
    const qreal sideways = paper.height() - margins;
    // Turning the paper helps only if it is taller than wide. A4 upright with side margins of 15
    // mm offers 180 mm against 267 mm sideways, so the check goes on; A4 already in landscape has
    // these swapped and the answer is false without measuring.
    if (sideways <= available)
        return false;
    qreal natural = 0;
    // Measured with the same font as layoutFor uses for the cells, so the advice matches what the
    // report would need.
    for (const ColumnFit::Column& column :
         measuredColumns(dpi / kScreenDpi, QFontMetricsF(printable(m_grid.font()), &device)))
        natural += column.natural;
    return natural > available;
}

void ReportPainter::measureRows(Layout& layout, const QPagedPaintDevice& device) const
{
    const QFontMetricsF metrics(layout.cellFont, &device);
    const qreal padding = kCellPadding * layout.gridPixel;
    // Not less than the grid's own row height. With a row height of 250, a line spacing of 150 and
    // a padding of 25, two lines take 2 * 150 + 2 * 25 = 350.
    const qreal twoLines = std::max(layout.rowHeight, 2 * metrics.lineSpacing() + 2 * padding);
    QList<qreal> room;
    for (int column = 0; column + 1 < layout.columnLefts.size(); ++column)
        room.append(layout.columnLefts[column + 1] - layout.columnLefts[column] - 2 * padding);
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const QStringList texts = m_grid.rowTexts(row);
        bool empty = true;
        bool wraps = false;
        for (int column = 0; column < texts.size() && column < room.size(); ++column) {
            // A hidden column has a width of 0 and so no room; its text neither keeps a row in the
            // report nor makes it higher.
            if (texts[column].isEmpty() || room[column] <= 0)
                continue;
            empty = false;
            // One text too long for its column is enough to make the whole row two lines high.
            wraps = wraps || metrics.horizontalAdvance(texts[column]) > room[column];
        }
        if (empty)
            continue;
        layout.rows.append(row);
        layout.heights.append(wraps ? twoLines : layout.rowHeight);
    }
}

// Page starts are positions in layout.rows, not grid rows. With room for 100 and three rows of 40,
// the third would reach 120, so the starts are 0 and 2. An empty list keeps the single start 0 and
// still makes one page. Totals moved to their own page add a start equal to the number of rows,
// which gives that page an empty range.
void ReportPainter::breakPages(Layout& layout, qreal tableBottom) const
{
    // This can be zero or less with large margins; the check for used > 0 below then puts one row
    // on each page instead of looping on empty ones.
    const qreal room = tableBottom - layout.tableTop - layout.headerHeight;
    layout.pageStarts = {0};
    qreal used = 0;
    for (int at = 0; at < layout.rows.size(); ++at) {
        // At least one row a page, however tight the margins: the report always comes to an end.
        if (used > 0 && used + layout.heights[at] > room) {
            layout.pageStarts.append(at);
            used = 0;
        }
        used += layout.heights[at];
    }
    // Totals that find no room under the last row go on a page of their own.
    if (layout.totalsHeight > 0 && used > 0 && used + layout.totalsHeight > room)
        layout.pageStarts.append(int(layout.rows.size()));
}

// Pages count from 1 here, so page - 1 is the index into pageStarts.
void ReportPainter::paintPage(QPainter& painter, const Layout& layout, int page, int pages) const
{
    painter.setPen(Qt::black);
    painter.setFont(layout.titleFont);
    Qt::Alignment titleAlignment = Qt::AlignHCenter;
    if (m_settings.effectiveTitleAlignment() == PrintSettings::AlignLeft)
        titleAlignment = Qt::AlignLeft;
    else if (m_settings.effectiveTitleAlignment() == PrintSettings::AlignRight)
        titleAlignment = Qt::AlignRight;
    painter.drawText(layout.title, titleAlignment | Qt::AlignVCenter, m_settings.titleText);
    // The rectangle stays empty when there is no subtitle. The text keeps the title's alignment
    // and is cut with an ellipsis when wider than the table area.
    if (!layout.subtitle.isEmpty()) {
        painter.setFont(layout.cellFont);
        const QFontMetricsF metrics(layout.cellFont, painter.device());
        painter.drawText(
            layout.subtitle, titleAlignment | Qt::AlignVCenter,
            metrics.elidedText(m_settings.subtitleText, Qt::ElideRight, layout.subtitle.width()));
    }

    // A page runs up to the next page's start, and the last one to the end of the rows. With
    // starts 0 and 2 and three rows, page 1 draws rows 0 and 1, page 2 draws row 2.
    const int first = layout.pageStarts[page - 1];
    const int end = page < pages ? layout.pageStarts[page] : int(layout.rows.size());
    // A page that carries only the totals has no table.
    qreal below = layout.tableTop;
    // The first page gets its table even without rows, so an empty list still shows its header. A
    // totals page cannot be page 1, because breakPages adds one only after placing a row.
    if (first < end || page == 1)
        below = paintTable(painter, layout, first, end);
    // The totals follow directly under the last row, or sit at the table's top when they have the
    // page to themselves.
    if (page == pages && layout.totalsHeight > 0) {
        painter.setPen(Qt::black);
        painter.setFont(layout.footerFont);
        const qreal left = layout.columnLefts.first();
        const QRectF totals(left + kCellPadding * layout.gridPixel, below,
                            layout.columnLefts.last() - left, layout.totalsHeight);
        painter.drawText(totals, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(layout.footerFont, painter.device())
                             .elidedText(m_settings.totalsText, Qt::ElideRight, totals.width()));
    }
    paintFooter(painter, layout, page, pages);
}

qreal ReportPainter::paintTable(QPainter& painter, const Layout& layout, int first, int end) const
{
    painter.setFont(layout.cellFont);
    // Made once per page for the device being drawn on, and shared by all rows of the page.
    const CellLines texts(layout.cellFont, painter.device());
    const qreal left = layout.columnLefts.first();
    const qreal width = layout.columnLefts.last() - left;
    // The header row heads every page, so each page reads on its own.
    paintRow(painter, layout, texts, 0, QRectF(left, layout.tableTop, width, layout.headerHeight));
    // Rows are stacked by the measured heights that breakPages added up, so what is drawn fills
    // exactly the room that was counted.
    qreal top = layout.tableTop + layout.headerHeight;
    for (int at = first; at < end; ++at) {
        paintRow(painter, layout, texts, layout.rows[at],
                 QRectF(left, top, width, layout.heights[at]));
        top += layout.heights[at];
    }
    return top;
}

void ReportPainter::paintRow(QPainter& painter, const Layout& layout, const CellLines& texts,
                             int row, const QRectF& band) const
{
    // The model holds data rows only: grid row 1 is model row 0, and the header's text alignment
    // comes from headerData.
    const QAbstractItemModel* model = m_grid.model();
    const qreal padding = kCellPadding * layout.gridPixel;
    QPen lines(kPrintedLines);
    // Half a grid pixel wide, but at least one device pixel, so the lines neither vanish on a
    // coarse device nor turn to hairlines on a fine one. At 600 dots per inch this is 3.125.
    lines.setWidthF(std::max<qreal>(1, layout.gridPixel / 2));
    for (int column = 0; column + 1 < layout.columnLefts.size(); ++column) {
        const QRectF cell(layout.columnLefts[column], band.top(),
                          layout.columnLefts[column + 1] - layout.columnLefts[column],
                          band.height());
        // Hidden columns have no width; without this they would leave a stray line between their
        // neighbours.
        if (cell.width() <= 0)
            continue;
        QVariant alignment;
        QBrush background;
        QColor textColour(Qt::black);
        if (row == 0) {
            alignment = model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
            background = QColor(GridModel::kHeaderColour);
        } else {
            // The cell's own colours, as the screen shows them.
            const QModelIndex index = model->index(row - 1, column);
            alignment = index.data(Qt::TextAlignmentRole);
            background = index.data(Qt::BackgroundRole).value<QBrush>();
            const QBrush foreground = index.data(Qt::ForegroundRole).value<QBrush>();
            // A cell without a foreground of its own keeps black.
            if (foreground.style() != Qt::NoBrush)
                textColour = foreground.color();
        }
        // The fill goes first, then the border, then the text, since each would cover the one
        // drawn before it.
        if (background.style() != Qt::NoBrush)
            painter.fillRect(cell, background);
        painter.setPen(lines);
        painter.drawRect(cell);
        // Text that does not fit takes a second line, and is cut short visibly where that does
        // not do, rather than running into the next cell. The header keeps to its one line.
        const QRectF textArea = cell.adjusted(padding, 0, -padding, 0);
        // The limit of two lines matches the largest height measureRows gives a row, and the
        // single line matches the header's fixed height.
        const QStringList textLines =
            texts.wrapped(m_grid.cellText(row, column), textArea.width(), row == 0 ? 1 : 2);
        painter.setPen(textColour);
        // The lines are drawn as one block, so vertical centring applies to both together.
        painter.drawText(textArea, alignmentOf(alignment), textLines.join(QLatin1Char('\n')));
    }
}

void ReportPainter::paintFooter(QPainter& painter, const Layout& layout, int page, int pages) const
{
    const QString pageNumber = QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
    // Month and day are written without leading zeros.
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(m_printDate.year())
                             .arg(m_printDate.month())
                             .arg(m_printDate.day());
    // Two texts given the same place share it, side by side.
    QMap<PrintSettings::Position, QStringList> texts;
    // The page number is added before the date, so it stands first when both share a place. A text
    // whose position is out of range is clamped to the nearest valid one.
    texts[PrintSettings::effectivePosition(m_settings.pageNumberPosition)].append(pageNumber);
    texts[PrintSettings::effectivePosition(m_settings.printDatePosition)].append(date);
    // Texts set to no position were collected under PositionNone and are dropped here together.
    texts.remove(PrintSettings::PositionNone);
    painter.setPen(Qt::black);
    painter.setFont(layout.footerFont);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        painter.drawText(layout.footer, horizontalAlignment(it.key()) | Qt::AlignVCenter,
                         it.value().join(QStringLiteral("  ")));
}
