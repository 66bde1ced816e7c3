#include "shell/StatusClock.h"

#include "form/MainFormBuilder.h"

#include "common/TextHelpers.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "os/Clock.h"
#include "widgets/StatusBar.h"

#include <QTimer>

namespace {

constexpr int kWidePart = 1;
constexpr int kClockPart = 3;
constexpr int kTicksPerText = 11;

} // namespace

StatusClock::StatusClock(const MainForm& form, const Clock& clock) : m_form(form), m_clock(clock)
{
    // A timer also fires inside the nested loop of an open message box, so the clock keeps
    // running while a box waits for its answer.
    connect(m_form.时钟1, &QTimer::timeout, this, &StatusClock::onClockTick);
}

void StatusClock::showClock()
{
    m_form.状态条1->setPartText(kClockPart, formatDateTimeText(m_clock.now()));
}

void StatusClock::onClockTick()
{
    showClock();
    if (m_hintCounter < kTicksPerText - 1) {
        ++m_hintCounter;
        return;
    }
    // Anything but the hint, the count line or a text someone else put there, gives way to
    // the hint. The count is the total the category tree left in the timer's tag last time.
    StatusBar* bar = m_form.状态条1;
    if (bar->partText(kWidePart) == statusBarHint())
        bar->setPartText(kWidePart, QStringLiteral("共有记录：") + tag(m_form.时钟1).toString()
                                        + QStringLiteral("条！"));
    else
        bar->setPartText(kWidePart, statusBarHint());
    m_hintCounter = 0;
}
