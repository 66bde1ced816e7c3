#pragma once

#include <QString>

#include <cstdio>

// One line to the test that started the helper, sent at once: a kill may come any moment after.
inline void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}
