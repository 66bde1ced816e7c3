#pragma once

#include <QMap>
#include <QString>

#include <cstdio>

// Counts, per kind of fault or input, the cases a reliability test tried, how many the program
// came through as it should, and the records lost. print() writes one line per kind, which
// scripts/reliability-figures collects into docs/RELIABILITY.md:
//     reliability | <kind> | <tried> | <survived> | <lost>
class ReliabilityTally {
public:
    void add(const QString& kind, int tried, int survived, int lost)
    {
        Figures& figures = m_figures[kind];
        figures.tried += tried;
        figures.survived += survived;
        figures.lost += lost;
    }

    void print() const
    {
        for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
            std::printf("reliability | %s | %d | %d | %d\n", qPrintable(it.key()), it->tried,
                        it->survived, it->lost);
        std::fflush(stdout);
    }

private:
    struct Figures {
        int tried = 0;
        int survived = 0;
        int lost = 0;
    };
    QMap<QString, Figures> m_figures;
};
