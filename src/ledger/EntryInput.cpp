/*
 * Checks the raw texts of a typed entry one rule after another and builds the entry when all of
 * them hold. The first rule broken decides the message, so the user is told one thing at a time.
 * Either outcome travels in a variant: a QString in it means refused.
 */
#include "ledger/EntryInput.h"

#include "common/TextHelpers.h"
#include "db/MoneySum.h"

#include <optional>

namespace entryInput {

namespace {

// The amount in fen, or the reason it cannot be one. `what` names the field: 金额, 成本.
std::variant<qint64, QString> centsTyped(const QString& typed, const QString& what,
                                         bool negativeAllowed)
{
    const QString text = typed.trimmed();
    const std::optional<qint64> cents = centsOfTypedAmount(text);
    if (!cents)
        return QStringLiteral("%1“%2”不是一个金额，请填写数字，如 288 或 99.50（最多两位小数）。")
            .arg(what, text);
    // Refused here rather than by the parser, so that the message can point to the kinds meant for
    // taking money back.
    if (*cents < 0 && !negativeAllowed)
        return QStringLiteral("%1不能是负数。要冲减已收的钱，请用“退款”或“调整”。").arg(what);
    return *cents;
}

} // namespace

std::variant<LedgerEntry, QString> read(const Typed& typed)
{
    const bool adjustment = typed.kind == LedgerEntry::Kind::Adjustment;
    if (typed.amount.trimmed().isEmpty() && !adjustment)
        return QStringLiteral("请填写金额。");
    // Empty gets this far only for an adjustment, where it counts as 0: one that corrects just the
    // cost may leave the amount blank.
    const auto amount = typed.amount.trimmed().isEmpty()
                            ? std::variant<qint64, QString>(qint64(0))
                            : centsTyped(typed.amount, QStringLiteral("金额"), adjustment);
    if (const QString* refused = std::get_if<QString>(&amount))
        return *refused;
    const auto cost = typed.cost.trimmed().isEmpty()
                          ? std::variant<qint64, QString>(qint64(0))
                          : centsTyped(typed.cost, QStringLiteral("成本"), adjustment);
    if (const QString* refused = std::get_if<QString>(&cost))
        return *refused;
    // Both refusals have returned by now, so std::get cannot throw.
    const qint64 amountCents = std::get<qint64>(amount);
    const qint64 costCents = std::get<qint64>(cost);
    if (!adjustment && amountCents == 0)
        return QStringLiteral("金额不能为 0。");
    // One of the two is enough: an empty amount with a cost of -5 passes as 0 and -500 fen.
    if (adjustment && amountCents == 0 && costCents == 0)
        return QStringLiteral("调整的金额和成本不能都为 0。");
    if (adjustment && typed.note.trimmed().isEmpty())
        return QStringLiteral("请在备注中写明调整的原因。");
    if (!typed.receivedOn.isValid() || typed.receivedOn < LedgerEntry::earliestReceivedOn())
        return QStringLiteral("日期不能早于 1900年1月1日，请重新选择。");

    LedgerEntry entry;
    entry.kind = typed.kind;
    entry.receivedOn = typed.receivedOn;
    // A refund is kept as the positive number typed; its sign is applied later, by
    // signedAmountCents().
    entry.amountCents = amountCents;
    entry.costCents = costCents;
    entry.note = typed.note.trimmed();
    return entry;
}

} // namespace entryInput
