#pragma once

#include <ctime>

// Processor time of this process (user and system), not wall-clock time: the figures then do
// not depend on whatever else the machine runs meanwhile. Every measured operation works on
// one thread from files in the page cache and never waits, so on an idle machine the two
// agree.
class Stopwatch {
public:
    Stopwatch() { m_start = now(); }
    double milliseconds() const { return (now() - m_start) * 1e3; }

private:
    static double now()
    {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    }

    double m_start;
};
