#pragma once

#include <QString>
#include <QtGlobal>

// An amount of money in the capital numerals that receipts, invoices and bank slips carry
// (壹贰叁…, 元角分), written the way the bank rules ask, so that the figure cannot be altered:
// every ten is 壹拾, a run of zeros inside the amount is one 零, an amount that ends at 元 ends
// with 整 and one that goes on to 角 has none (nothing can follow 分 anyway). 1005.00 is
// 壹仟零伍元整, 100000.10 is 壹拾万元零壹角, 0.05 is 伍分, 0 is 零元整, and an amount below
// zero starts with 负. Amounts reach up to 万亿: from ten thousand 万亿 元 on the text is empty.
QString capitalAmountText(qint64 cents);
