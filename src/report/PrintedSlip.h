#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A one-page paper for one customer, such as a receipt or a notice: a title, a line under it
// at the right (its number and date), a box of labelled lines, and lines under the box (who
// issues it, how to reach them). A slip that no longer holds carries a stamp beside its title.
struct PrintedSlip {
    struct Line {
        QString label;
        QString value;
    };

    QString title;
    QString corner;
    QList<Line> lines;
    QStringList closing;
    // "作废" in red beside the title, and why under the closing lines; none when empty.
    QString stamp;
    QString stampReason;
};
