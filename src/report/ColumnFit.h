#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QFontMetricsF;

// The widths of a printed table's columns, fitted to the paper: every column as wide as its
// widest text; when the paper cannot hold them all, the widest columns of free text (names,
// e-mail addresses, domains) are narrowed first, down to their heading, and only what then
// still does not fit is cut short. Columns of dates, numbers and amounts keep their whole width,
// so a printed date or phone number is never cut.
class ColumnFit {
public:
    struct Column {
        qreal natural = 0;  // the widest text, padding included
        qreal minimum = 0;  // the heading, padding included; never more than natural
        bool whole = false; // dates, numbers, amounts: never narrowed below natural
    };

    // Measures one column: its heading and every text under it.
    static Column measure(const QString& heading, const QList<QString>& texts,
                          const QFontMetricsF& metrics, qreal padding);

    // Widths for the columns, summing to no more than `available`. A table narrower than the
    // paper is widened in proportion, so that it fills the width as the screen's grid does.
    static QList<qreal> fit(const QList<Column>& columns, qreal available);

    // Whether a text is made of digits and the signs of dates, numbers and amounts only.
    static bool isCompact(const QString& text);
};
