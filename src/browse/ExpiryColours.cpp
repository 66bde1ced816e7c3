#include "browse/ExpiryColours.h"

#include "browse/CustomerGrid.h"
#include "common/TextHelpers.h"
#include "db/ExpiryStatus.h"
#include "form/MainForm.h"
#include "os/Clock.h"
#include "widgets/GridControl.h"

#include <utility>

namespace {

// Pale fills under dark text of the same hue: each pair reads at a contrast above 4.5 : 1,
// none of the fills can be taken for a stripe (white, pale green) or for the selection (pale
// blue), and they still tell apart on a page printed in grey.
struct Look {
    QColor background;
    QColor foreground;
};
const Look expiredLook{QColor(255, 199, 206), QColor(156, 0, 6)};
const Look urgentLook{QColor(255, 214, 160), QColor(138, 59, 0)};
const Look reminderLook{QColor(255, 242, 179), QColor(107, 83, 0)};
const Look unreadableLook{QColor(228, 228, 228), QColor(96, 96, 96)};

QString daysText(const ExpiryStatus& status)
{
    if (status.daysLeft < 0)
        return QStringLiteral("已过期 %1 天").arg(-status.daysLeft);
    if (status.daysLeft == 0)
        return QStringLiteral("今天到期");
    return QStringLiteral("还有 %1 天到期").arg(status.daysLeft);
}

QString swatchRow(const Look& look, const QString& name, const QString& meaning)
{
    return QStringLiteral("<tr><td bgcolor=\"%1\"><font color=\"%2\">&nbsp;%3&nbsp;</font></td>"
                          "<td>&nbsp;%4</td></tr>")
        .arg(look.background.name(), look.foreground.name(), name, meaning);
}

} // namespace

ExpiryColours::ExpiryColours(MainForm& form, const Clock& clock, QString programFolder)
    : m_form(form), m_clock(clock), m_programFolder(std::move(programFolder))
{
    GridControl* grid = m_form.主窗口高级表格;
    readSettings();
    grid->setColumnTint(CustomerGrid::expiryColumn,
                        [this](const QString& text) { return tintOf(text); });
    // Every load of the grid ends in one reset of its model.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &ExpiryColours::readSettings);
}

CellTint ExpiryColours::tintOf(const QString& text) const
{
    const ExpiryStatus status =
        ExpiryStatus::of(parseDateText(text), m_clock.now().date(), m_settings);
    switch (status.urgency) {
    case ExpiryStatus::Urgency::Unreadable:
        return {unreadableLook.background, unreadableLook.foreground,
                QStringLiteral("日期无法识别")};
    case ExpiryStatus::Urgency::Expired:
        return {expiredLook.background, expiredLook.foreground, daysText(status)};
    case ExpiryStatus::Urgency::Urgent:
        return {urgentLook.background, urgentLook.foreground, daysText(status)};
    case ExpiryStatus::Urgency::Reminder:
        return {reminderLook.background, reminderLook.foreground, daysText(status)};
    case ExpiryStatus::Urgency::Later:
        break;
    }
    return {QColor(), QColor(), daysText(status)};
}

void ExpiryColours::readSettings()
{
    m_settings = RenewalSettings::load(m_programFolder);
    m_form.主窗口高级表格->setHeaderToolTip(CustomerGrid::expiryColumn, headerToolTip());
}

QString ExpiryColours::headerToolTip() const
{
    const int urgent = m_settings.urgentDays;
    const int reminder = m_settings.reminderDays;
    QString rows = swatchRow(expiredLook, QStringLiteral("已过期"), QStringLiteral("到期日已过"))
                   + swatchRow(urgentLook, QStringLiteral("%1 天内").arg(urgent),
                               QStringLiteral("今天到 %1 天后到期").arg(urgent));
    // With both thresholds equal there is no reminder band left.
    if (reminder > urgent)
        rows += swatchRow(reminderLook, QStringLiteral("%1 天内").arg(reminder),
                          QStringLiteral("%1 到 %2 天后到期").arg(urgent + 1).arg(reminder));
    rows += swatchRow(unreadableLook, QStringLiteral("日期无法识别"),
                      QStringLiteral("存的到期日读不出来，显示为 100年1月1日"));
    return QStringLiteral("<b>到期时间的颜色</b><table cellspacing=\"2\">") + rows
           + QStringLiteral("</table>其余不着色。天数取自 set.ini 的 [到期提醒]：紧急天数=%1，"
                            "提醒天数=%2。")
                 .arg(urgent)
                 .arg(reminder);
}
