#include "browse/DetailBalloon.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "widgets/BalloonTip.h"
#include "widgets/GridControl.h"

#include <QHeaderView>

#include <cmath>

namespace {

constexpr int rowHeight = 20;

// The fields are read by position, in the column order of khxx; values are escaped so that
// whatever a customer's texts hold shows as typed and never becomes markup.
QString balloonHtml(const Recordset& row)
{
    const auto text = [&](int position) {
        return row.field(position).toDisplayText().toHtmlEscaped();
    };
    const auto day = [&](int position) {
        return formatDateText(row.field(position).toDate().date()).toHtmlEscaped();
    };
    return QStringLiteral(
               "<table  border=1 bordercolor=lightblue><tr bgcolor=lavender><td colspan=2 "
               "align=center><h7>信息显示[编号:")
           + text(1) + QStringLiteral("]</h7></td></tr><tr><td >主机名：") + text(2)
           + QStringLiteral("</td><td>手机：") + text(3)
           + QStringLiteral("</td></tr></tr><tr><td >价格：") + text(10)
           + QStringLiteral("</td><td>类型：") + text(7) + QStringLiteral("</td></tr><tr><td >成本")
           + text(11) + QStringLiteral("</td><td>利润：") + text(12)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>QQ/MSN：") + text(4)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>客户邮箱：") + text(5)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>购买时间：") + day(8)
           + QStringLiteral("</td></tr></tr><tr><td colspan=2 align=left>到期时间：") + day(9)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>客户域名：") + text(6)
           + QStringLiteral("</td></tr></table>");
}

} // namespace

DetailBalloon::DetailBalloon(MainForm& form, Database& database, Dialogs& dialogs,
                             BalloonTip& balloon)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_balloon(balloon)
{
    m_balloon.setTextProvider([this](QWidget* target, QPoint& position, QString& text) {
        provideText(target, position, text);
    });
}

void DetailBalloon::attachToCustomerGrid() { m_balloon.attach(m_form.主窗口高级表格); }

int DetailBalloon::gridRowUnderMouse(int y, int scrollPixels)
{
    const double rows = double(scrollPixels) / rowHeight;
    const double whole = std::floor(rows);
    const int scrolledOut = int(rows - whole <= 1e-7 ? whole : whole + 1);
    return scrolledOut + int(std::floor(double(y) / rowHeight));
}

std::optional<QString> DetailBalloon::customerBalloonText(qint64 bh)
{
    Recordset row = m_database.query(m_database.statements().selectCustomer(bh));
    if (!row.isOpen()) {
        m_dialogs.readError();
        return std::nullopt;
    }
    QString html = balloonHtml(row);
    row.close();
    return html;
}

void DetailBalloon::showCustomerBalloonAtMouse(qint64 bh, const QPoint& mouseOnScreen)
{
    if (const std::optional<QString> html = customerBalloonText(bh))
        m_balloon.showAt(mouseOnScreen + QPoint(1, 0), *html);
}

void DetailBalloon::provideText(QWidget* target, QPoint& position, QString& text)
{
    GridControl* grid = m_form.主窗口高级表格;
    if (target != grid)
        return;
    // Rows are counted from the top of the header row, which lies right above the viewport.
    const int y =
        grid->viewport()->mapFrom(grid, position).y() + grid->horizontalHeader()->height();
    const int row = gridRowUnderMouse(y, grid->verticalHeader()->offset());
    text.clear();
    if (row >= grid->rowCount())
        return;
    const QString number = grid->cellText(row, 0);
    if (number.isEmpty() || number == QLatin1String("编号"))
        return;
    if (const std::optional<QString> html = customerBalloonText(number.toLongLong()))
        text = *html;
}
