#pragma once

#include "db/LedgerEntry.h"
#include "os/ShopSettings.h"
#include "report/PrintedSlip.h"

// The 收据 of one entry (退款单, 调整单 for those kinds): the customer, host name, domain and
// space type as they were when it was written, the service period, the amount in figures and in
// capital numerals, the day and the entry's number, and the shop that issues it. A voided
// entry's receipt is stamped 作废 with the reason.
namespace receiptSlip {

PrintedSlip slip(const LedgerEntry& entry, const ShopSettings& shop);
// "收据-000012-主机名.pdf": the name its PDF is offered under.
QString fileName(const LedgerEntry& entry);
// "No. 000012": how an entry's number is written on paper.
QString numberText(qint64 entryNumber);

} // namespace receiptSlip
