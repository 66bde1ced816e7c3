/*
 * Turns one ledger entry into the content of a printed slip: title, corner, labelled lines,
 * closing lines and, for a voided entry, a stamp. Nothing is drawn or read from the database here;
 * everything comes from the entry and the shop settings passed in. The order in which lines are
 * appended is their order in the result, and lines with nothing to say are mostly left out.
 */
#include "ledger/ReceiptSlip.h"

#include "common/CapitalAmount.h"
#include "common/TextHelpers.h"
#include "db/MoneySum.h"
#include "report/SlipReport.h"

namespace receiptSlip {

namespace {

QString titleOf(LedgerEntry::Kind kind)
{
    // The title also begins the PDF's file name, so a change here shows in both places.
    switch (kind) {
    case LedgerEntry::Kind::Refund:
        return QStringLiteral("退款单");
    case LedgerEntry::Kind::Adjustment:
        return QStringLiteral("调整单");
    default:
        return QStringLiteral("收据");
    }
}

} // namespace

QString numberText(qint64 entryNumber)
{
    // Six digits is a minimum, not a limit: 12 gives "No. 000012", while 1234567 keeps all its
    // seven digits.
    return QStringLiteral("No. %1").arg(entryNumber, 6, 10, QLatin1Char('0'));
}

PrintedSlip slip(const LedgerEntry& entry, const ShopSettings& shop)
{
    PrintedSlip result;
    result.title = titleOf(entry.kind);
    result.corner =
        numberText(entry.number) + QStringLiteral("　　日期：") + formatDateText(entry.receivedOn);
    result.lines = {
        {QStringLiteral("客户编号"), QString::number(entry.customerNumber)},
        {QStringLiteral("主机名"), entry.hostName},
        {QStringLiteral("域名"), entry.domain},
        {QStringLiteral("空间类型"), entry.spaceType},
        {QStringLiteral("款项"), LedgerEntry::kindName(entry.kind)},
    };
    // An entry with neither day, such as one typed by hand without a service period, gets no such
    // line.
    if (entry.periodFrom.isValid() || entry.periodTo.isValid())
        result.lines.append({QStringLiteral("服务期限"), formatDateText(entry.periodFrom)
                                                             + QStringLiteral(" 至 ")
                                                             + formatDateText(entry.periodTo)});
    // The amount as it moved: a refund went back to the customer, and says so in its title.
    result.lines.append({QStringLiteral("金额（小写）"),
                         QStringLiteral("¥%1 元").arg(textOfCents(entry.amountCents))});
    // Worked out from the same amountCents as the figures above, so the two lines speak of one
    // sum. Using the signed amount in just one of them would make a refund contradict itself.
    result.lines.append({QStringLiteral("金额（大写）"),
                         QStringLiteral("人民币") + capitalAmountText(entry.amountCents)});
    if (!entry.note.isEmpty())
        result.lines.append({QStringLiteral("备注"), entry.note});
    if (!shop.name.isEmpty())
        result.closing << QStringLiteral("收款单位：") + shop.name;
    if (!shop.contact.isEmpty())
        result.closing << QStringLiteral("联系方式：") + shop.contact;
    result.closing << QStringLiteral("经手人：") + entry.writtenBy
                   << QStringLiteral("收款人（签章）：");
    if (entry.isVoided()) {
        result.stamp = QStringLiteral("作 废");
        // Time and reason are filled in by one arg() call, so a reason containing %1 or %2 is
        // printed as it was typed.
        result.stampReason = QStringLiteral("此单已于 %1 作废，原因：%2")
                                 .arg(formatDateTimeText(entry.voidedAt), entry.voidReason);
    }
    return result;
}

QString fileName(const LedgerEntry& entry)
{
    // Padded like numberText() but without the "No. ", so file names of one kind sort by entry
    // number up to 999999.
    return SlipReport::fileName({titleOf(entry.kind),
                                 QStringLiteral("%1").arg(entry.number, 6, 10, QLatin1Char('0')),
                                 entry.hostName});
}

} // namespace receiptSlip
