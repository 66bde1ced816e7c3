#pragma once

#include "db/Customers.h"
#include "os/ShopSettings.h"
#include "report/PrintedSlip.h"

#include <QDate>

// 续费通知单: what of a customer's service expires when, and what renewing it for a year
// costs, in figures and in capital numerals, from the shop that issues it.
namespace renewalNotice {

PrintedSlip slip(const CustomerRecord& customer, const ShopSettings& shop, const QDate& today);
// "续费通知单-主机名-20270104.pdf": the name its PDF is offered under.
QString fileName(const CustomerRecord& customer, const QDate& today);

} // namespace renewalNotice
