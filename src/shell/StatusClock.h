#pragma once

#include <QObject>

class Clock;
struct MainForm;

// The status bar's running clock, and its wide part that takes turns, eleven seconds each,
// between the hint for new users and the number of customers.
class StatusClock : public QObject {
    Q_OBJECT

public:
    // Ticks with the window's timer 时钟1 from now on.
    StatusClock(const MainForm& form, const Clock& clock);

    // Puts the current date and time into the clock part.
    void showClock();
    // One second of the timer.
    void onClockTick();

private:
    const MainForm& m_form;
    const Clock& m_clock;
    int m_hintCounter = 0; // ticks since the wide part last changed
};
