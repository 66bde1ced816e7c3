/*
 * Builds the small form on which one ledger entry is typed and turns it into a LedgerEntry. The
 * constructor lays out the fields and words them by the kind, which stays fixed for the life of
 * the dialog. Nothing is checked while typing: accept() hands the raw texts to entryInput::read
 * and either keeps the entry it gives back or shows the refusal and leaves the form open.
 */
#include "ledger/EntryDialog.h"

#include "common/Dialogs.h"
#include "db/Value.h"
#include "ledger/EntryInput.h"
#include "widgets/DialogButtons.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A kind without a case of its own gets the payment text, so a newly added kind needs a case here
// to be explained as itself.
QString explanationOf(LedgerEntry::Kind kind)
{
    switch (kind) {
    case LedgerEntry::Kind::Refund:
        return QStringLiteral("退还给客户的钱：金额填正数，从收入中减去。");
    case LedgerEntry::Kind::Adjustment:
        return QStringLiteral("更正已记的账：金额和成本可正可负（负数从合计中减去），"
                              "请在备注中写明原因。");
    default:
        return QStringLiteral("客户另外付的钱（续费和新购在续费、添加客户时自动记账）。");
    }
}

} // namespace

EntryDialog::EntryDialog(LedgerEntry::Kind kind, const QString& hostName, const QDate& today,
                         Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_dialogs(dialogs), m_amount(new QLineEdit(this)),
      m_cost(new QLineEdit(this)), m_receivedOn(new QDateEdit(today, this)),
      m_note(new QLineEdit(this))
{
    const QString kindName = LedgerEntry::kindName(kind);
    setObjectName(QStringLiteral("账目对话框"));
    setWindowTitle(kindName);
    m_amount->setObjectName(QStringLiteral("账目金额编辑框"));
    m_cost->setObjectName(QStringLiteral("账目成本编辑框"));
    m_receivedOn->setObjectName(QStringLiteral("账目日期框"));
    m_note->setObjectName(QStringLiteral("账目备注编辑框"));
    m_amount->setPlaceholderText(QStringLiteral("元，如 288 或 99.50"));
    m_cost->setPlaceholderText(QStringLiteral("元，不填为 0"));
    m_receivedOn->setCalendarPopup(true);
    m_receivedOn->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    // The box takes any day the program can store; days before 1900 are refused with a word
    // rather than made impossible to type without one.
    m_receivedOn->setMinimumDate(Value::earliestDate().date());
    m_note->setMinimumWidth(280);

    auto* layout = new QVBoxLayout(this);
    // All three texts go in with one arg() call, so a host name that happens to contain %2 is
    // printed as it is rather than filled in.
    auto* heading = new QLabel(
        QStringLiteral("为 %1 记一笔%2。\n%3").arg(hostName, kindName, explanationOf(kind)), this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("金额（元）："), m_amount);
    fields->addRow(QStringLiteral("成本（元）："), m_cost);
    fields->addRow(kind == LedgerEntry::Kind::Refund ? QStringLiteral("退款日期：")
                                                     : QStringLiteral("收款日期："),
                   m_receivedOn);
    fields->addRow(QStringLiteral("备注："), m_note);
    layout->addLayout(fields);
    layout->addLayout(okCancelButtons(this));
}

void EntryDialog::accept()
{
    const std::variant<LedgerEntry, QString> read = entryInput::read(
        {m_kind, m_amount->text(), m_cost->text(), m_receivedOn->date(), m_note->text()});
    // Returning without QDialog::accept() is what keeps the form open with its texts; m_entry is
    // left as it was.
    if (const QString* refused = std::get_if<QString>(&read)) {
        m_dialogs.information(windowTitle(), *refused + QStringLiteral("\n\n账目没有改变。"));
        return;
    }
    // Set before the dialog closes, because the caller may read entry() as soon as it does.
    m_entry = std::get<LedgerEntry>(read);
    QDialog::accept();
}
