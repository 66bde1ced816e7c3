#pragma once

#include "db/LedgerEntry.h"

#include <QDialog>

class Dialogs;
class QDateEdit;
class QLineEdit;

// 收款, 退款 or 调整 for one customer: the amount, the cost, the day the money came in and a
// note. 确定 takes only what reads as an entry (see entryInput); anything else is said in a box
// and the dialog stays open with what was typed.
class EntryDialog : public QDialog {
    Q_OBJECT

public:
    EntryDialog(LedgerEntry::Kind kind, const QString& hostName, const QDate& today,
                Dialogs& dialogs, QWidget* parent);

    // The entry typed, valid once the dialog was accepted: kind, day, amounts and note.
    const LedgerEntry& entry() const { return m_entry; }

    void accept() override;

private:
    LedgerEntry::Kind m_kind;
    Dialogs& m_dialogs;
    QLineEdit* m_amount;
    QLineEdit* m_cost;
    QDateEdit* m_receivedOn;
    QLineEdit* m_note;
    LedgerEntry m_entry;
};
