#include "db/renewals/RenewalPayment.h"

#include "common/TextHelpers.h"
#include "db/MoneySum.h"

namespace {

// The ledger's days, like the program's dates, begin in 1900: an earlier one is a typing slip.
const QDate earliestReceipt(1900, 1, 1);

} // namespace

QString RenewalPayment::problem() const
{
    if (!receivedOn.isValid() || receivedOn < earliestReceipt)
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
    const qsizetype point = typed.indexOf(u'.');
    if (typed.isEmpty() || !isPlainDecimal(typed) || (point >= 0 && typed.size() - point - 1 > 2))
        return {
            std::nullopt,
            QStringLiteral("%1须是以元为单位的数字，最多两位小数，例如 300 或 99.50。").arg(field)};
    const std::optional<qint64> cents = centsOfText(typed);
    if (!cents)
        return {std::nullopt, QStringLiteral("%1太大了。").arg(field)};
    return {cents, QString()};
}
