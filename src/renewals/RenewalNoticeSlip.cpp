/*
 * Puts together the renewal notice as a title, a corner text, labelled lines and closing lines,
 * leaving the drawing to whoever takes the slip. The current date comes in as a parameter, so the
 * notice date, the days to expiry and the file name can all rest on the same day.
 */
#include "renewals/RenewalNoticeSlip.h"

#include "common/CapitalAmount.h"
#include "common/TextHelpers.h"
#include "db/MoneySum.h"
#include "report/SlipReport.h"

namespace renewalNotice {

PrintedSlip slip(const CustomerRecord& customer, const ShopSettings& shop, const QDate& today)
{
    PrintedSlip result;
    result.title = QStringLiteral("续费通知单");
    result.corner = QStringLiteral("通知日期：") + formatDateText(today);
    result.lines = {
        {QStringLiteral("主机名"),
         QStringLiteral("%1（客户编号 %2）").arg(customer.hostName).arg(customer.number)},
        {QStringLiteral("域名"), customer.domain},
        {QStringLiteral("空间类型"), customer.category},
        {QStringLiteral("到期时间"),
         formatDateText(customer.expiry) + daysToExpiryText(customer.expiry, today)},
    };
    // A price that is no amount (面议) prints as it was typed, without capitals.
    const std::optional<qint64> cents = centsOfText(customer.price);
    // Figures and capitals come from the same cents, so the two lines cannot disagree. A negative
    // price takes the other branch and prints as text.
    if (cents && *cents >= 0) {
        result.lines.append({QStringLiteral("续费一年（小写）"),
                             QStringLiteral("¥%1 元").arg(textOfCents(*cents))});
        result.lines.append({QStringLiteral("续费一年（大写）"),
                             QStringLiteral("人民币") + capitalAmountText(*cents)});
    } else {
        result.lines.append({QStringLiteral("续费一年"), customer.price.trimmed()});
    }
    // Counted from the old expiry, not from today: 2027-03-15 becomes 2028-03-15 even if the
    // service has long lapsed. 29 February becomes 28 February.
    result.lines.append(
        {QStringLiteral("续费后到期"), formatDateText(customer.expiry.addYears(1))});
    result.lines.append({QStringLiteral("说明"),
                         QStringLiteral("请在到期前办理续费，以免网站停止访问。续费后到期时间"
                                        "从原到期时间起算。")});
    // An empty name or contact drops its whole line, label included.
    if (!shop.name.isEmpty())
        result.closing << QStringLiteral("店铺：") + shop.name;
    if (!shop.contact.isEmpty())
        result.closing << QStringLiteral("联系方式：") + shop.contact;
    return result;
}

QString fileName(const CustomerRecord& customer, const QDate& today)
{
    return SlipReport::fileName({QStringLiteral("续费通知单"), customer.hostName,
                                 today.toString(QStringLiteral("yyyyMMdd"))});
}

} // namespace renewalNotice
