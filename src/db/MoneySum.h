#pragma once

#include <cmath>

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
