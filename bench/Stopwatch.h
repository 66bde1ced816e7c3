#pragma once

#include <ctime>

#include <sys/resource.h>

// Processor time of this process (user and system), not wall-clock time: the figures then do
// not depend on whatever else the machine runs meanwhile. Every measured operation on the
// embedded file works on one thread from files in the page cache and never waits, so on an idle
// machine the two agree. A shared server works in processes of its own, and what the user waits
// for includes them: a process measuring one switches every stopwatch to the wall clock.
class Stopwatch {
public:
    static void useWallClock() { clock() = CLOCK_MONOTONIC; }

    Stopwatch() { m_start = now(); }
    double milliseconds() const { return (now() - m_start) * 1e3; }

private:
    static clockid_t& clock()
    {
        static clockid_t chosen = CLOCK_PROCESS_CPUTIME_ID;
        return chosen;
    }
    static double now()
    {
        timespec time{};
        clock_gettime(clock(), &time);
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    }

    double m_start;
};

// The processor time (user and system) in milliseconds that getrusage reports for `who`: this
// process (RUSAGE_SELF) or the processes it started and waited for (RUSAGE_CHILDREN).
inline double usedProcessorMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}
