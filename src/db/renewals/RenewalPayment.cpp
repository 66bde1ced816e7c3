/*
 * Refuses a renewal payment that must not be written and turns typed amounts into fen. Each
 * refusal comes back as a sentence for the user, and an empty text means accepted.
 */
#include "db/renewals/RenewalPayment.h"

#include "common/TextHelpers.h"
#include "db/LedgerEntry.h"
#include "db/MoneySum.h"

QString RenewalPayment::problem() const
{
    if (!receivedOn.isValid() || receivedOn < LedgerEntry::earliestReceivedOn())
        return QStringLiteral("收款日期不能早于 1900年1月1日。");
    if ((amountCents && *amountCents < 0) || (costCents && *costCents < 0))
        return QStringLiteral("金额不能是负数；退还给客户的钱请在客户账目中记一笔退款。");
    return QString();
}

TypedAmount readTypedAmount(const QString& text, const QString& field)
{
    const QString typed = text.trimmed();
    if (typed.startsWith(u'-') && isPlainDecimal(typed))
        return {
            std::nullopt,
            QStringLiteral("%1不能是负数；退还给客户的钱请在客户账目中记一笔退款。").arg(field)};
    const std::optional<qint64> cents = centsOfTypedAmount(typed);
    // A whole number has no decimals to be at fault, so its size is what failed; 1.234 goes on to
    // the format message below.
    if (!cents && isPlainDecimal(typed) && !typed.contains(u'.'))
        return {std::nullopt, QStringLiteral("%1太大了。").arg(field)};
    if (!cents)
        return {
            std::nullopt,
            QStringLiteral("%1须是以元为单位的数字，最多两位小数，例如 300 或 99.50。").arg(field)};
    return {cents, QString()};
}
