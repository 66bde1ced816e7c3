#pragma once

#include <QString>

// The timer of the user's session that runs `moyuan --send-reminders` while the program is not
// open: the systemd user timer the package installs, off until the user turns it on in the mail
// settings. On Windows the Task Scheduler does the same (docs/WINDOWS.md says how).
namespace userTimer {

inline constexpr const char* unitName = "moyuan-reminders.timer";

// Turns the timer on or off; empty when done, otherwise why not, in the user's words.
QString switchTo(bool on);

} // namespace userTimer
