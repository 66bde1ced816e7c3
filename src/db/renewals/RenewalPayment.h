#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What came in for a renewal: the day, and the amount and cost in fen, the same for every
// customer renewed, or (nullopt) each customer's own price and cost.
struct RenewalPayment {
    QDate receivedOn;
    std::optional<qint64> amountCents;
    std::optional<qint64> costCents;

    // Why it cannot be written, in the user's words; empty when it can.
    QString problem() const;
};

// An amount as the user typed it into a renewal: a plain number of yuan with at most two
// decimals ("300", "99.50"), never negative. The problem names the field (收款金额, 成本).
struct TypedAmount {
    std::optional<qint64> cents;
    QString problem;
};
TypedAmount readTypedAmount(const QString& text, const QString& field);
