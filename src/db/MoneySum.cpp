#include "db/MoneySum.h"

std::optional<qint64> centsOfText(const QString& text)
{
    const std::optional<double> amount = amountOfText(text);
    // 9.2e16 fen: beyond it a double no longer holds every whole fen.
    constexpr double largest = 9.0e16;
    if (!amount || std::fabs(*amount * 100) > largest)
        return std::nullopt;
    return qint64(std::llround(*amount * 100));
}

std::optional<qint64> centsOfTypedAmount(const QString& typed)
{
    const QString text = typed.trimmed();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (text.isEmpty() || !isPlainDecimal(text) || (point >= 0 && text.size() - point - 1 > 2))
        return std::nullopt;
    return centsOfText(text);
}

QString textOfCents(qint64 cents)
{
    // Unsigned, so that the most negative amount has a magnitude too.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}
