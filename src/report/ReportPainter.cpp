#include "report/ReportPainter.h"

#include "report/ColumnFit.h"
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
constexpr qreal kTenthsOfMillimetrePerInch = 254;
const QColor kPrintedLines(128, 128, 128);
// Between a cell's lines and its text, in grid pixels, on either side.
constexpr qreal kCellPadding = 2;

// The printed faces come first, whatever font the grid was given; the grid's own family
// follows, for a system that has none of them.
QFont printable(QFont font)
{
    QStringList families = printedFamilies();
    families.append(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    font.setFamilies(families);
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / kScreenDpi);
    return font;
}

Qt::Alignment alignmentOf(const QVariant& value)
{
    Qt::Alignment alignment = value.isValid() ? Qt::Alignment(value.toInt()) : Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    return alignment;
}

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

ReportPainter::ReportPainter(const GridControl& grid, const PrintSettings& settings,
                             const ReportMargins& margins, const QDate& printDate)
    : m_grid(grid), m_settings(settings), m_margins(margins), m_printDate(printDate)
{
}

bool ReportPainter::paintPages(QPainter& painter, QPagedPaintDevice& device, int copies) const
{
    const Layout layout = layoutFor(device);
    const int pages = pageCount(layout);
    // The painter starts at the corner of the printable area; the layout is measured from the
    // corner of the paper.
    const QPointF origin = device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page = 1; page <= pages; ++page) {
            if ((copy > 0 || page > 1) && !device.newPage())
                return false;
            painter.resetTransform();
            painter.translate(-origin);
            paintPage(painter, layout, page, pages);
            if (!painter.isActive())
                return false;
        }
    }
    return true;
}

ReportPainter::Layout ReportPainter::layoutFor(const QPagedPaintDevice& device) const
{
    Layout layout;
    const qreal dpi = device.logicalDpiY();
    const auto fromTenths = [dpi](int tenths) {
        return std::max(0, tenths) * dpi / kTenthsOfMillimetrePerInch;
    };
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    layout.gridPixel = dpi / kScreenDpi;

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
    qreal headingBottom = layout.title.bottom();
    if (!m_settings.subtitleText.isEmpty()) {
        const qreal subtitleHeight = QFontMetricsF(layout.cellFont, &device).height();
        layout.subtitle = QRectF(left, headingBottom, right - left, subtitleHeight);
        headingBottom = layout.subtitle.bottom();
    }
    layout.tableTop =
        std::max(fromTenths(m_margins.top), headingBottom + fromTenths(m_margins.titleGap));
    const qreal footerHeight = QFontMetricsF(layout.footerFont, &device).height();
    const qreal footerBottom = paper.height() - fromTenths(m_margins.footer);
    layout.footer = QRectF(left, footerBottom - footerHeight, right - left, footerHeight);

    layout.headerHeight = m_grid.horizontalHeader()->height() * layout.gridPixel;
    layout.rowHeight = m_grid.verticalHeader()->defaultSectionSize() * layout.gridPixel;
    const qreal tableBottom =
        std::min(paper.height() - fromTenths(m_margins.bottom), layout.footer.top());
    // At least one row a page, however tight the margins: the report always comes to an end.
    layout.rowsPerPage = std::max(
        1,
        int(std::floor((tableBottom - layout.tableTop - layout.headerHeight) / layout.rowHeight)));
    layout.columnLefts =
        columnLefts(left, right, layout.gridPixel, QFontMetricsF(layout.cellFont, &device));
    return layout;
}

QList<qreal> ReportPainter::columnLefts(qreal left, qreal right, qreal gridPixel,
                                        const QFontMetricsF& metrics) const
{
    QList<qreal> widths;
    if (m_settings.compressColumns) {
        // Sized to what each column holds, fitted to the paper.
        QList<ColumnFit::Column> columns;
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
        widths = ColumnFit::fit(columns, right - left);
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

int ReportPainter::pageCount(const Layout& layout) const
{
    const int dataRows = m_grid.rowCount() - 1;
    return std::max(1, (dataRows + layout.rowsPerPage - 1) / layout.rowsPerPage);
}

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
    if (!layout.subtitle.isEmpty()) {
        painter.setFont(layout.cellFont);
        const QFontMetricsF metrics(layout.cellFont, painter.device());
        painter.drawText(
            layout.subtitle, titleAlignment | Qt::AlignVCenter,
            metrics.elidedText(m_settings.subtitleText, Qt::ElideRight, layout.subtitle.width()));
    }

    const int firstRow = (page - 1) * layout.rowsPerPage + 1;
    const int lastRow = std::min(m_grid.rowCount() - 1, firstRow + layout.rowsPerPage - 1);
    paintTable(painter, layout, firstRow, lastRow);
    paintFooter(painter, layout, page, pages);
}

void ReportPainter::paintTable(QPainter& painter, const Layout& layout, int firstRow,
                               int lastRow) const
{
    painter.setFont(layout.cellFont);
    const qreal left = layout.columnLefts.first();
    const qreal width = layout.columnLefts.last() - left;
    // The header row heads every page, so each page reads on its own.
    paintRow(painter, layout, 0, QRectF(left, layout.tableTop, width, layout.headerHeight));
    qreal top = layout.tableTop + layout.headerHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        paintRow(painter, layout, row, QRectF(left, top, width, layout.rowHeight));
        top += layout.rowHeight;
    }
}

void ReportPainter::paintRow(QPainter& painter, const Layout& layout, int row,
                             const QRectF& band) const
{
    const QAbstractItemModel* model = m_grid.model();
    const QFontMetricsF metrics(layout.cellFont, painter.device());
    const qreal padding = kCellPadding * layout.gridPixel;
    QPen lines(kPrintedLines);
    lines.setWidthF(std::max<qreal>(1, layout.gridPixel / 2));
    for (int column = 0; column + 1 < layout.columnLefts.size(); ++column) {
        const QRectF cell(layout.columnLefts[column], band.top(),
                          layout.columnLefts[column + 1] - layout.columnLefts[column],
                          band.height());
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
            if (foreground.style() != Qt::NoBrush)
                textColour = foreground.color();
        }
        if (background.style() != Qt::NoBrush)
            painter.fillRect(cell, background);
        painter.setPen(lines);
        painter.drawRect(cell);
        // Text that does not fit is cut short visibly rather than running into the next cell.
        const QRectF textArea = cell.adjusted(padding, 0, -padding, 0);
        const QString text =
            metrics.elidedText(m_grid.cellText(row, column), Qt::ElideRight, textArea.width());
        painter.setPen(textColour);
        painter.drawText(textArea, alignmentOf(alignment), text);
    }
}

void ReportPainter::paintFooter(QPainter& painter, const Layout& layout, int page, int pages) const
{
    const QString pageNumber = QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages);
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(m_printDate.year())
                             .arg(m_printDate.month())
                             .arg(m_printDate.day());
    // Two texts given the same place share it, side by side.
    QMap<PrintSettings::Position, QStringList> texts;
    texts[PrintSettings::effectivePosition(m_settings.pageNumberPosition)].append(pageNumber);
    texts[PrintSettings::effectivePosition(m_settings.printDatePosition)].append(date);
    texts.remove(PrintSettings::PositionNone);
    painter.setPen(Qt::black);
    painter.setFont(layout.footerFont);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        painter.drawText(layout.footer, horizontalAlignment(it.key()) | Qt::AlignVCenter,
                         it.value().join(QStringLiteral("  ")));
}
