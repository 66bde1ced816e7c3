#pragma once

#include "common/TextHelpers.h"

#include <QString>

#include <cmath>
#include <optional>

// A price, cost or profit as typed, read as the add page reads it. An empty amount was simply
// never typed in: it counts as 0. nullopt for an amount that is no number (面议, say) or one too
// large to add up: it is left out of a sum and reported.
inline std::optional<double> amountOfText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> amount = readNumberText(text);
    if (!amount || !std::isfinite(*amount))
        return std::nullopt;
    return amount;
}

// An amount as typed or stored, in fen (1/100 元), read as amountOfText reads it: an empty
// text is 0, "99.5" is 9950, nullopt for 面议 and for what no qint64 of fen holds. Negative
// amounts come back negative; whether one is allowed is the caller's to say.
std::optional<qint64> centsOfText(const QString& text);
// An amount the user types where money is written into the ledger (a renewal, a 收款): a plain
// decimal number of 元 with at most two decimals, in fen; nullopt for anything else (面议, 1e3,
// "300元", three decimals, empty) and for what no qint64 of fen holds. A sign is kept: whether
// a negative amount is allowed is the caller's to say.
std::optional<qint64> centsOfTypedAmount(const QString& typed);
// Fen as the ledger shows them: "1234.50", "-0.05".
QString textOfCents(qint64 cents);

// A running sum of amounts of money that does not drift: a plain double sum of a hundred
// thousand prices like 0.1 is off in the printed digits, so the rounding error of every
// addition is carried along and given back at the end (Neumaier's compensated summation).
class MoneySum {
public:
    void add(double amount)
    {
        const double sum = m_sum + amount;
        // What the addition lost of the smaller operand.
        if (std::fabs(m_sum) >= std::fabs(amount))
            m_lost += (m_sum - sum) + amount;
        else
            m_lost += (amount - sum) + m_sum;
        m_sum = sum;
    }

    double value() const { return m_sum + m_lost; }

private:
    double m_sum = 0;
    double m_lost = 0;
};
