#include "browse/DetailBalloon.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Customers.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "widgets/BalloonTip.h"
#include "widgets/GridControl.h"

#include <QHeaderView>

#include <cmath>

namespace {

constexpr int rowHeight = 20;

// Values are escaped so that whatever a customer's texts hold shows as typed and never becomes
// markup.
QString balloonHtml(const QString& number, const CustomerRecord& customer)
{
    const auto text = [](const QString& value) { return value.toHtmlEscaped(); };
    const auto day = [](const QDate& value) { return formatDateText(value).toHtmlEscaped(); };
    return QStringLiteral(
               "<table  border=1 bordercolor=lightblue><tr bgcolor=lavender><td colspan=2 "
               "align=center><h7>信息显示[编号:")
           + number + QStringLiteral("]</h7></td></tr><tr><td >主机名：") + text(customer.hostName)
           + QStringLiteral("</td><td>手机：") + text(customer.phone)
           + QStringLiteral("</td></tr></tr><tr><td >价格：") + text(customer.price)
           + QStringLiteral("</td><td>类型：") + text(customer.category)
           + QStringLiteral("</td></tr><tr><td >成本") + text(customer.cost)
           + QStringLiteral("</td><td>利润：") + text(customer.profit)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>QQ/MSN：") + text(customer.qq)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>客户邮箱：")
           + text(customer.email)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>购买时间：")
           + day(customer.purchaseDate)
           + QStringLiteral("</td></tr></tr><tr><td colspan=2 align=left>到期时间：")
           + day(customer.expiry)
           + QStringLiteral("</td></tr><tr><td colspan=2 align=left>客户域名：")
           + text(customer.domain) + QStringLiteral("</td></tr></table>");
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

std::optional<QString> DetailBalloon::customerBalloonText(qint64 number)
{
    Recordset row = m_database.query(m_database.statements().selectCustomer(number));
    if (!row.isOpen()) {
        m_dialogs.readError();
        return std::nullopt;
    }
    // A customer deleted meanwhile shows as one with nothing stored, its number too.
    QString html =
        balloonHtml(row.atEnd() ? QString() : QString::number(number), Customers::record(row));
    row.close();
    return html;
}

void DetailBalloon::showCustomerBalloonAtMouse(qint64 number, const QPoint& mouseOnScreen)
{
    if (const std::optional<QString> html = customerBalloonText(number))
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
