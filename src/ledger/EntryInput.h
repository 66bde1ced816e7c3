#pragma once

#include "db/LedgerEntry.h"

#include <QDate>
#include <QString>

#include <variant>

// What the user typed for a 收款, 退款 or 调整, read as an entry or refused with the reason in
// the user's words. An amount is a plain number with at most two decimals (no 面议, no 元 after
// it); a 收款 or 退款 takes no amount below zero and not 0, an 调整 either sign, but needs an
// amount or a cost and a note that says why. A cost left empty is 0. The day the money came in
// is no earlier than 1900.
namespace entryInput {

struct Typed {
    LedgerEntry::Kind kind = LedgerEntry::Kind::Payment;
    QString amount;
    QString cost;
    QDate receivedOn;
    QString note;
};

// The entry with kind, day, amounts and note set (the customer's part is the caller's), or
// the reason it was refused.
std::variant<LedgerEntry, QString> read(const Typed& typed);

} // namespace entryInput
