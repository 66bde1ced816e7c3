/*
 * Shows one customer's ledger account in a window of its own and lets the user add entries, void
 * one, print receipts and export the list. Opening an account or a matching change notice leads to
 * loadAccount, which reads the customer and the entries into m_customer and m_entries and then
 * redraws the rows, totals and buttons from them. Tree rows and m_entries are tied by position
 * alone: row n stands for m_entries[n], and the commands on a selected entry find it that way. An
 * empty m_customer means the customer has been deleted, which leaves the account readable but
 * closed to new entries.
 */
#include "ledger/AccountWindow.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/CustomerRenewal.h"
#include "db/Database.h"
#include "db/MoneySum.h"
#include "db/ledger/AccountTotals.h"
#include "db/ledger/Ledger.h"
#include "ledger/EntryDialog.h"
#include "ledger/ReceiptSlip.h"
#include "os/Clock.h"
#include "os/ShopSettings.h"
#include "report/GridExport.h"
#include "report/TreeRows.h"
#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values index the header texts, the widths and the cells built in showEntries, so all four
// must keep the same order. AccountColumns comes last and so equals the number of columns, 11.
// Voided must stay the last real column, because the strike-through loop covers every column
// before it.
enum AccountColumn {
    EntryNumber,
    Kind,
    ReceivedOn,
    Amount,
    Cost,
    Profit,
    Period,
    Note,
    WrittenBy,
    WrittenAt,
    Voided,
    AccountColumns
};
const QStringList accountHeaderTexts = {"编号",       "类别",       "收款日期", "金额（元）",
                                        "成本（元）", "利润（元）", "服务期限", "备注",
                                        "记录人",     "记录时间",   "作废"};
// In pixels, one for each column: ReceivedOn is 2, so it gets 100. The loop in buildControls runs
// up to AccountColumns, so a column added without a width here would make it read past the end of
// the array.
const int accountColumnWidths[] = {50, 45, 100, 75, 75, 75, 180, 120, 110, 170, 200};
const QSize kAccountDefaultSize(1100, 540);

// Gives an empty text only when both dates are missing. With one valid date the separator is still
// written, so a half-open period does not look like no period.
QString periodText(const LedgerEntry& entry)
{
    if (!entry.periodFrom.isValid() && !entry.periodTo.isValid())
        return QString();
    return formatDateText(entry.periodFrom) + QStringLiteral(" 至 ")
           + formatDateText(entry.periodTo);
}

} // namespace

// Qt::Window makes this a top-level window with its own minimize and maximize buttons, although it
// has a parent.
AccountWindow::AccountWindow(QWidget* parent, Database& database, Dialogs& dialogs, Clock& clock,
                             PrinterChooser& chooser, const QString& programFolder)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_database(database), m_dialogs(dialogs), m_clock(clock), m_programFolder(programFolder),
      m_receipts(dialogs, chooser)
{
    setObjectName(QStringLiteral("客户账目窗口"));
    setWindowTitle(QStringLiteral("客户账目"));
    buildControls();
    // Until the user gives it a size of their own, which its placement keeps.
    resize(kAccountDefaultSize);
}

AccountWindow::~AccountWindow() = default;

void AccountWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("账目客户标签"));
    // Host names and domains are typed data; as plain text, any markup characters in them are
    // shown literally.
    m_heading->setTextFormat(Qt::PlainText);
    layout->addWidget(m_heading);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("账目列表"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setColumnCount(AccountColumns);
    m_list->setHeaderLabels(accountHeaderTexts);
    for (int column = 0; column < AccountColumns; ++column)
        m_list->setColumnWidth(column, accountColumnWidths[column]);
    // The stretch factor gives the list the extra height when the window grows.
    layout->addWidget(m_list, 1);

    auto* figures = new QHBoxLayout;
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("账目合计标签"));
    m_expiry = new QLabel(this);
    m_expiry->setObjectName(QStringLiteral("账目到期标签"));
    figures->addWidget(m_totals, 1);
    figures->addWidget(m_expiry);
    layout->addLayout(figures);

    auto* buttons = new QHBoxLayout;
    m_payment = commandButton(this, "账目收款按钮", "收款…");
    m_refund = commandButton(this, "账目退款按钮", "退款…");
    m_adjustment = commandButton(this, "账目调整按钮", "调整…");
    m_void = commandButton(this, "账目作废按钮", "作废…");
    m_print = commandButton(this, "收据打印按钮", "打印收据");
    m_preview = commandButton(this, "收据预览按钮", "预览收据");
    m_pdf = commandButton(this, "收据PDF按钮", "收据存为 PDF");
    m_export = commandButton(this, "账目导出按钮", "导出…");
    m_sentLog = commandButton(this, "账目发送记录按钮", "发送记录");
    QPushButton* close = commandButton(this, "账目关闭按钮", "关闭");
    // The commands that write to the ledger stand on the left, and those that only read stand on
    // the right beyond the stretch.
    for (QPushButton* each : {m_payment, m_refund, m_adjustment, m_void})
        buttons->addWidget(each);
    buttons->addStretch();
    for (QPushButton* each : {m_print, m_preview, m_pdf, m_export, m_sentLog, close})
        buttons->addWidget(each);
    layout->addLayout(buttons);
    m_void->setToolTip(QStringLiteral("作废选中的一笔账目：它仍然显示（划掉），不再计入合计"));
    m_adjustment->setToolTip(QStringLiteral("更正已记的账，金额和成本可正可负"));
    m_export->setToolTip(QStringLiteral("把这位客户的账目存为 Excel 工作簿或 CSV 文件"));
    m_sentLog->setToolTip(QStringLiteral("查看发给这位客户的提醒邮件"));

    connect(m_payment, &QPushButton::clicked, this, &AccountWindow::addPayment);
    connect(m_refund, &QPushButton::clicked, this, &AccountWindow::addRefund);
    connect(m_adjustment, &QPushButton::clicked, this, &AccountWindow::addAdjustment);
    connect(m_void, &QPushButton::clicked, this, &AccountWindow::voidSelectedEntry);
    connect(m_print, &QPushButton::clicked, this, &AccountWindow::printReceipt);
    connect(m_preview, &QPushButton::clicked, this, &AccountWindow::previewReceipt);
    connect(m_pdf, &QPushButton::clicked, this, &AccountWindow::saveReceipt);
    connect(m_export, &QPushButton::clicked, this, &AccountWindow::exportEntries);
    // The lambda reads m_number at the click, so the signal names the account open at that time
    // and not the one at connection.
    connect(m_sentLog, &QPushButton::clicked, this, [this] { Q_EMIT sentLogRequested(m_number); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &AccountWindow::updateButtons);
    // No row is selected yet, so this disables voiding and the receipt commands from the start.
    updateButtons();
}

void AccountWindow::openAccount(qint64 number)
{
    // Must be set before loadAccount, which reads the customer and the entries by m_number.
    m_number = number;
    loadAccount();
    show();
    raise();
    activateWindow();
}

void AccountWindow::reloadAccount()
{
    // A hidden window skips the read, since openAccount loads afresh before showing it.
    if (isVisible() && m_number > 0)
        loadAccount();
}

void AccountWindow::followLedger(qint64 customerNumber)
{
    // 0: entries of many customers were written at once.
    if (customerNumber == 0 || customerNumber == m_number)
        reloadAccount();
}

void AccountWindow::followRenewals(const QList<CustomerRenewal>& renewed)
{
    for (const CustomerRenewal& renewal : renewed) {
        // Returns at the first match, so a customer listed twice in the batch still causes one
        // reload.
        if (renewal.number == m_number)
            return reloadAccount();
    }
}

void AccountWindow::followCustomer(qint64 number)
{
    if (number == m_number)
        reloadAccount();
}

// Reads everything into locals first and assigns the members only after both reads succeed. A
// failed read reports the error and leaves m_customer and m_entries as they were.
void AccountWindow::loadAccount()
{
    Recordset row = m_database.query(m_database.statements().selectCustomer(m_number));
    if (!row.isOpen()) {
        m_dialogs.readError();
        return;
    }
    // Stays empty when the query succeeds without a row, which marks the customer as deleted; a
    // failed query has already returned above.
    std::optional<CustomerRecord> customer;
    if (!row.atEnd())
        customer = Customers::record(row);
    row.close();
    std::optional<QList<LedgerEntry>> entries = Ledger(m_database).entriesOf(m_number);
    if (!entries) {
        m_dialogs.readError();
        return;
    }
    m_customer = std::move(customer);
    m_entries = std::move(*entries);

    // A deleted customer's entries still read, named as they were written.
    const LedgerEntry* last = m_entries.isEmpty() ? nullptr : &m_entries.last();
    // Prefers the customer's present name, then the name kept in the last entry. A deleted
    // customer without entries gives an empty name.
    const QString hostName = m_customer ? m_customer->hostName : last ? last->hostName : QString();
    setWindowTitle(QStringLiteral("客户账目 - %1").arg(hostName));
    if (m_customer)
        m_heading->setText(QStringLiteral("客户编号：%1　　主机名：%2　　域名：%3　　空间类型：%4")
                               .arg(QString::number(m_number), m_customer->hostName,
                                    m_customer->domain, m_customer->category));
    else
        m_heading->setText(
            QStringLiteral("客户编号：%1　　主机名：%2　　（这位客户已删除，账目保留）")
                .arg(QString::number(m_number), hostName));
    showEntries();
    showTotals();
    // m_customer may have changed without any change of selection, so the buttons are not left to
    // itemSelectionChanged.
    updateButtons();
}

// Rebuilds the rows in the order of m_entries. Sorting or filtering the tree alone would break the
// match by position that selectedEntry depends on.
void AccountWindow::showEntries()
{
    const std::optional<LedgerEntry> chosen = selectedEntry();
    const qint64 selected = chosen ? chosen->number : 0;
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (const LedgerEntry& entry : std::as_const(m_entries)) {
        // Both figures carry their sign, so profit is a plain difference: 10000 and 6000 cents
        // give 4000, and -10000 and -6000 give -4000.
        const qint64 amount = entry.signedAmountCents();
        const qint64 cost = entry.signedCostCents();
        QStringList cells = {QString::number(entry.number),
                             LedgerEntry::kindName(entry.kind),
                             formatDateText(entry.receivedOn),
                             textOfCents(amount),
                             textOfCents(cost),
                             textOfCents(amount - cost),
                             periodText(entry),
                             entry.note,
                             entry.writtenBy,
                             formatDateTimeText(entry.writtenAt),
                             QString()};
        // The three texts go into one arg call, so a reason that itself contains "%2" is not
        // filled in by a later replacement.
        if (entry.isVoided())
            cells[Voided] =
                QStringLiteral("已作废：%1（%2，%3）")
                    .arg(entry.voidReason, entry.voidedBy, formatDateTimeText(entry.voidedAt));
        auto* item = new QTreeWidgetItem(cells);
        for (const int column : {int(Amount), int(Cost), int(Profit)})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        if (entry.isVoided()) {
            // Struck through and greyed, the reason left plain so that it reads.
            QFont struck = m_list->font();
            struck.setStrikeOut(true);
            for (int column = 0; column < Voided; ++column) {
                item->setFont(column, struck);
                item->setForeground(column, QColor(128, 128, 128));
            }
            item->setForeground(Voided, QColor(178, 34, 34));
        }
        // Notes and void reasons can be longer than their columns, so the tooltips carry the whole
        // text.
        item->setToolTip(Note, entry.note);
        item->setToolTip(Voided, cells[Voided]);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // Making a row current also selects it, which runs updateButtons through itemSelectionChanged.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].number == selected)
            m_list->setCurrentItem(m_list->topLevelItem(row));
    }
}

void AccountWindow::showTotals()
{
    const AccountTotals totals = AccountTotals::of(m_entries);
    // The first call fills %1 to %3 together; the count then takes the lowest marker left, %4.
    QString text = QStringLiteral("收入合计 %1 元　　成本合计 %2 元　　利润合计 %3 元　　共 %4 笔")
                       .arg(textOfCents(totals.receivedCents), textOfCents(totals.costCents),
                            textOfCents(totals.profitCents()))
                       .arg(totals.entries);
    if (totals.voided > 0)
        text += QStringLiteral("（另有 %1 笔已作废，不计入）").arg(totals.voided);
    m_totals->setText(text);
    // Without a customer there is no expiry date, and clearing the label removes the one from an
    // earlier load.
    if (!m_customer) {
        m_expiry->clear();
        return;
    }
    m_expiry->setText(QStringLiteral("下次到期：") + formatDateText(m_customer->expiry)
                      + daysToExpiryText(m_customer->expiry, m_clock.now().date()));
}

void AccountWindow::updateButtons()
{
    const std::optional<LedgerEntry> entry = selectedEntry();
    // Money is written for a customer that is there; a deleted one's account is only read.
    for (QPushButton* each : {m_payment, m_refund, m_adjustment})
        each->setEnabled(m_customer.has_value());
    // An entry can be voided once. The receipt buttons below need only a selection, so they stay
    // enabled for a voided entry too.
    m_void->setEnabled(entry && !entry->isVoided());
    for (QPushButton* each : {m_print, m_preview, m_pdf})
        each->setEnabled(entry.has_value());
}

// Returns a copy, so a caller can keep its entry through a dialog even if a reload replaces
// m_entries meanwhile.
std::optional<LedgerEntry> AccountWindow::selectedEntry() const
{
    const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return std::nullopt;
    const int row = m_list->indexOfTopLevelItem(chosen.first());
    // indexOfTopLevelItem gives -1 for an item it does not find; the upper bound keeps a row
    // beyond m_entries from being read.
    if (row < 0 || row >= m_entries.size())
        return std::nullopt;
    return m_entries[row];
}

void AccountWindow::addPayment() { addEntry(LedgerEntry::Kind::Payment); }

void AccountWindow::addRefund() { addEntry(LedgerEntry::Kind::Refund); }

void AccountWindow::addAdjustment() { addEntry(LedgerEntry::Kind::Adjustment); }

// Shared by payment, refund and adjustment, which differ only in the kind passed on. Cancelling
// the dialog writes nothing.
void AccountWindow::addEntry(LedgerEntry::Kind kind)
{
    if (!m_customer)
        return;
    EntryDialog dialog(kind, m_customer->hostName, m_clock.now().date(), m_dialogs, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    LedgerEntry entry = dialog.entry();
    // The dialog is given only the host name, so the customer's number and the descriptive fields
    // are filled in here before the append.
    entry.customerNumber = m_number;
    // What it was paid for, as it is today, so that the entry still reads once the customer
    // changes or is gone.
    entry.spaceType = m_customer->category;
    entry.hostName = m_customer->hostName;
    entry.domain = m_customer->domain;
    // The ledger announces the entry; the window reads again as it follows that.
    if (!Ledger(m_database).append(entry))
        m_dialogs.error(QStringLiteral("这笔%1没有记上：数据库写入错误，账目没有改变。请稍后重试。")
                            .arg(LedgerEntry::kindName(kind)));
}

void AccountWindow::voidSelectedEntry()
{
    const std::optional<LedgerEntry> entry = selectedEntry();
    if (!entry || entry->isVoided())
        return;
    const QString title = QStringLiteral("作废账目");
    const std::optional<QString> reason = m_dialogs.input(
        title,
        QStringLiteral("作废第 %1 笔账目（%2 %3 元，%4）。作废后它仍然显示，不再计入合计。\n"
                       "请填写作废原因：")
            .arg(QString::number(entry->number), LedgerEntry::kindName(entry->kind),
                 textOfCents(entry->amountCents), formatDateText(entry->receivedOn)),
        QString());
    // No value means the prompt was cancelled, which ends quietly. A reason of blanks only, such
    // as "  ", is an answer and gets a message instead.
    if (!reason)
        return;
    if (reason->trimmed().isEmpty())
        return m_dialogs.information(title, QStringLiteral("作废必须写明原因。这笔账目没有作废。"));
    // Only AlreadyVoided reloads here: this window wrote nothing, yet its row still shows the
    // entry as valid. After a failure the list is left as it is.
    switch (Ledger(m_database).voidEntry(entry->number, *reason)) {
    case Ledger::VoidOutcome::Voided:
        break;
    case Ledger::VoidOutcome::AlreadyVoided:
        m_dialogs.information(title, QStringLiteral("这笔账目已在其他电脑上作废。"));
        loadAccount();
        break;
    case Ledger::VoidOutcome::Failed:
        m_dialogs.error(QStringLiteral("这笔账目没有作废：数据库写入错误。请稍后重试。"));
        break;
    }
}

void AccountWindow::printReceipt()
{
    // The shop settings are loaded for each receipt, so a changed name or contact is used without
    // reopening the window.
    if (const std::optional<LedgerEntry> entry = selectedEntry())
        m_receipts.print(receiptSlip::slip(*entry, ShopSettings::load(m_programFolder)));
}

void AccountWindow::previewReceipt()
{
    if (const std::optional<LedgerEntry> entry = selectedEntry())
        m_receipts.preview(receiptSlip::slip(*entry, ShopSettings::load(m_programFolder)), this);
}

void AccountWindow::saveReceipt()
{
    if (const std::optional<LedgerEntry> entry = selectedEntry())
        m_receipts.saveAsPdf(receiptSlip::slip(*entry, ShopSettings::load(m_programFolder)),
                             receiptSlip::fileName(*entry));
}

// Takes its rows from the tree and not from m_entries, so the export follows the columns on
// screen. Customer 12 gets the list name "客户账目-12".
void AccountWindow::exportEntries()
{
    // The number and the three amounts are numbers in a workbook; the rest is text as shown.
    TreeRows rows(*m_list);
    GridExport(rows, this, m_dialogs, m_programFolder)
        .exportList(QStringLiteral("客户账目-%1").arg(m_number),
                    {int(EntryNumber), int(Amount), int(Cost), int(Profit)});
}
