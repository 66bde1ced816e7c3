#include "renewals/DueNotice.h"

#include "db/Database.h"
#include "db/renewals/DueList.h"
#include "form/MainForm.h"
#include "os/Clock.h"
#include "os/RenewalSettings.h"

#include <QAction>

namespace {

const QString caption = QStringLiteral("到期提醒");

} // namespace

DueNotice::DueNotice(MainForm& form, Database& database, const Clock& clock,
                     const QString& programFolder)
    : m_form(form), m_database(database), m_clock(clock), m_programFolder(programFolder),
      m_tip(form.工具条1到期提醒->toolTip())
{
}

void DueNotice::showDueCount()
{
    QAction* entry = m_form.工具条1到期提醒;
    const int urgentDays = RenewalSettings::load(m_programFolder).urgentDays;
    // Nothing to count (no database, a failed read): the entry stays plain rather than
    // claiming that nobody is due.
    const std::optional<qint64> due =
        m_database.isOpen() ? DueList::countUrgent(m_database, m_clock.now().date(), urgentDays)
                            : std::nullopt;
    entry->setText(due && *due > 0 ? QStringLiteral("%1(%2)").arg(caption).arg(*due) : caption);
    entry->setToolTip(
        due && *due > 0
            ? QStringLiteral("%1 位客户已过期或 %2 天内到期。\n").arg(*due).arg(urgentDays) + m_tip
            : m_tip);
}
