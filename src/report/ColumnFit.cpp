#include "report/ColumnFit.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

ColumnFit::Column ColumnFit::measure(const QString& heading, const QList<QString>& texts,
                                     const QFontMetricsF& metrics, qreal padding)
{
    Column column;
    column.minimum = metrics.horizontalAdvance(heading) + padding;
    column.natural = column.minimum;
    column.whole = true;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        column.natural = std::max(column.natural, metrics.horizontalAdvance(text) + padding);
        column.whole = column.whole && isCompact(text);
    }
    return column;
}

bool ColumnFit::isCompact(const QString& text)
{
    // Digits (also full-width), signs, separators and the characters of a Chinese date.
    static const QRegularExpression compact(QStringLiteral("^[0-9０-９.,:/+\\-－ 年月日()（）]+$"));
    return compact.match(text).hasMatch();
}

QList<qreal> ColumnFit::fit(const QList<Column>& columns, qreal available)
{
    const auto widthsAt = [&](qreal cap) {
        QList<qreal> widths;
        for (const Column& column : columns)
            widths.append(column.whole ? column.natural
                                       : std::max(std::min(column.minimum, column.natural),
                                                  std::min(column.natural, cap)));
        return widths;
    };
    const auto sum = [](const QList<qreal>& widths) {
        return std::accumulate(widths.cbegin(), widths.cend(), qreal(0));
    };

    qreal widest = 0;
    for (const Column& column : columns)
        widest = std::max(widest, column.natural);
    QList<qreal> widths = widthsAt(widest);
    const qreal natural = sum(widths);
    if (natural <= 0)
        return widths;
    if (natural <= available) {
        for (qreal& width : widths)
            width *= available / natural;
        return widths;
    }
    // The widest free-text columns give way first: the highest cap at which everything fits.
    qreal low = 0;
    qreal high = widest;
    for (int step = 0; step < 40; ++step) {
        const qreal cap = (low + high) / 2;
        (sum(widthsAt(cap)) <= available ? low : high) = cap;
    }
    widths = widthsAt(low);
    // Still too wide with every free-text column at its heading: everything gives way alike.
    const qreal narrowest = sum(widths);
    if (narrowest > available)
        for (qreal& width : widths)
            width *= available / narrowest;
    return widths;
}
