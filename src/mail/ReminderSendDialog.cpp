/*
 * Shows a reminder plan as a table with a preview, sends it and lets the user retry what failed.
 * The plan given at construction stays fixed and decides the table rows, while the summary gathers
 * the outcomes over the first batch and its retries. Both kinds of batch go through send(), which
 * hands the work to ReminderSending::run and follows it through a callback. The buttons and the
 * sending and cancelled flags change together there, so that one batch runs at a time and can be
 * stopped midway.
 */
#include "mail/ReminderSendDialog.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "mail/BackgroundSend.h"
#include "os/Clock.h"
#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column numbers of the table; the order must match the header labels set in the constructor.
enum SendColumn { Address, Step, Services, State };

// Joins the services into one cell, each with its expiry date in brackets. A service without a
// domain is listed by its host name.
QString servicesOf(const QList<CustomerRecord>& services)
{
    QStringList names;
    for (const CustomerRecord& c : services)
        names << QStringLiteral("%1（%2）")
                     .arg(c.domain.isEmpty() ? c.hostName : c.domain, formatDateText(c.expiry));
    return names.join(QStringLiteral("、"));
}

// A message of a retry is the one of the first batch to the same address for the same step.
bool sameMessage(const PlannedReminder& a, const PlannedReminder& b)
{
    // The services are not compared, so two mails to one address for the same step count as one
    // message.
    return a.address == b.address && a.step == b.step;
}

QString stateText(const ReminderSending::Delivery& delivery)
{
    using State = ReminderSending::Delivery::State;
    switch (delivery.state) {
    case State::Sent:
        return delivery.mayBeSecond ? QStringLiteral("已发送（上次中断，可能重复）")
                                    : QStringLiteral("已发送");
    case State::Failed:
        return QStringLiteral("失败：") + delivery.message;
    case State::AlreadySent:
        return QStringLiteral("已发送过，跳过");
    case State::NotTried:
        return QStringLiteral("未发送");
    }
    // Reached only by a value that no case above handles.
    return QString();
}

} // namespace

ReminderSendDialog::ReminderSendDialog(QWidget* parent, Database& database, Dialogs& dialogs,
                                       const Clock& clock, const MailSettings& settings,
                                       const QString& password, ReminderPlan plan)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_clock(clock),
      m_settings(settings), m_password(password), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("发送提醒窗口"));
    setWindowTitle(QStringLiteral("发送提醒"));
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("发送提醒说明标签"));
    layout->addWidget(m_heading);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("发送提醒表格"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("收件人"), QStringLiteral("提醒"),
                                        QStringLiteral("服务"), QStringLiteral("状态")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table, 2);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("发送提醒预览框"));
    m_preview->setReadOnly(true);
    layout->addWidget(m_preview, 2);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("发送提醒进度条"));
    layout->addWidget(m_progress);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("发送提醒结果标签"));
    m_result->setWordWrap(true);
    layout->addWidget(m_result);
    auto* buttons = new QHBoxLayout;
    m_send = commandButton(this, "开始发送按钮", "发送");
    m_cancel = commandButton(this, "取消发送按钮", "取消");
    m_retry = commandButton(this, "重试发送按钮", "重试失败的");
    m_close = commandButton(this, "发送提醒关闭按钮", "关闭");
    buttons->addStretch();
    for (QPushButton* each : {m_send, m_cancel, m_retry, m_close})
        buttons->addWidget(each);
    layout->addLayout(buttons);
    connect(m_send, &QPushButton::clicked, this, &ReminderSendDialog::sendAll);
    connect(m_cancel, &QPushButton::clicked, this, &ReminderSendDialog::cancelSending);
    connect(m_retry, &QPushButton::clicked, this, &ReminderSendDialog::retryFailed);
    connect(m_close, &QPushButton::clicked, this, &ReminderSendDialog::reject);
    connect(m_table, &QTableWidget::currentCellChanged, this, &ReminderSendDialog::showPreview);
    // Called after the connections are made, because selecting the first row there fills the
    // preview through currentCellChanged.
    showPlan();
}

ReminderSendDialog::~ReminderSendDialog() = default;

void ReminderSendDialog::showPlan()
{
    m_heading->setText(
        QStringLiteral("将发送 %1 封提醒邮件（每个邮箱每次提醒一封，列出它到期的全部服务）。%2")
            .arg(m_plan.mails.size())
            .arg(m_plan.unsendable.isEmpty() ? QString()
                                             : QStringLiteral("%1 位客户无法发送，原因见下表。")
                                                   .arg(m_plan.unsendable.size())));
    // Mails come first and unsendable customers after them, so a row below mails.size() is also
    // the index into m_plan.mails. With 3 mails and 2 unsendable customers, rows 0 to 2 are mails
    // and rows 3 and 4 are not. showPreview() and send() rely on this order.
    m_table->setRowCount(int(m_plan.mails.size() + m_plan.unsendable.size()));
    int row = 0;
    // Captures row by reference, so each call writes to the row the loops have reached. The table
    // takes ownership of the items.
    auto set = [&](int column, const QString& text) {
        m_table->setItem(row, column, new QTableWidgetItem(text));
    };
    for (const PlannedReminder& mail : m_plan.mails) {
        set(Address, mail.address);
        set(Step, MailSettings::stepName(mail.step));
        set(Services, servicesOf(mail.services));
        set(State, QStringLiteral("待发送"));
        ++row;
    }
    for (const UnsendableReminder& u : m_plan.unsendable) {
        set(Address, u.customer.email.simplified());
        set(Step, MailSettings::stepName(u.step));
        set(Services, servicesOf({u.customer}));
        set(State, QStringLiteral("无法发送：") + u.reason);
        ++row;
    }
    m_table->resizeColumnsToContents();
    // The maximum is at least 1 because QProgressBar shows a busy indicator when both ends of its
    // range are 0.
    m_progress->setRange(0, std::max<int>(1, int(m_plan.mails.size())));
    m_progress->setValue(0);
    m_send->setEnabled(!m_plan.mails.isEmpty());
    m_cancel->setEnabled(false);
    m_retry->setEnabled(false);
    if (!m_plan.mails.isEmpty())
        m_table->setCurrentCell(0, 0);
    else
        showPreview();
}

void ReminderSendDialog::showPreview()
{
    const int row = m_table->currentRow();
    // The row is -1 when nothing is selected, and rows from mails.size() on belong to unsendable
    // customers, who have no mail to compose.
    if (row < 0 || row >= m_plan.mails.size()) {
        m_preview->setPlainText(m_plan.mails.isEmpty() ? QStringLiteral("没有要发送的提醒。")
                                                       : QString());
        return;
    }
    const PlannedReminder& mail = m_plan.mails[row];
    const ReminderPlanner::Composed composed =
        ReminderPlanner::compose(mail, m_settings, m_clock.now().date());
    // One arg() call with three texts replaces all the markers in a single pass, so a "%2" inside
    // the address or subject is not taken for a marker.
    m_preview->setPlainText(QStringLiteral("收件人：%1\n标题：%2\n\n%3")
                                .arg(mail.address, composed.subject.simplified(), composed.body));
}

void ReminderSendDialog::sendAll() { send(m_plan); }

// The empty unsendable list matters: with it, send() merges the outcome into the earlier summary
// instead of replacing that summary.
void ReminderSendDialog::retryFailed() { send({m_summary.toRetry(), {}}); }

// Runs one batch and returns when it is finished or stopped. The send button stays disabled
// afterwards, so any further batch comes from retryFailed().
void ReminderSendDialog::send(const ReminderPlan& plan)
{
    m_sending = true;
    m_cancelled = false;
    m_send->setEnabled(false);
    m_retry->setEnabled(false);
    m_close->setEnabled(false);
    m_cancel->setEnabled(true);
    m_result->clear();
    m_progress->setRange(0, std::max<int>(1, int(plan.mails.size())));
    m_transport = std::make_unique<SmtpTransport>(m_settings, m_password);
    // The rows of the messages sent now, by address and step, to show each outcome on its row.
    auto rowOf = [this](const PlannedReminder& mail) {
        // Searches m_plan and not the plan being sent, because the table rows follow m_plan. A
        // mail in row 4 may be number 0 in a retry.
        for (int row = 0; row < m_plan.mails.size(); ++row)
            if (sameMessage(m_plan.mails[row], mail))
                return row;
        return -1;
    };
    const ReminderSending::Summary summary = ReminderSending::run(
        m_database, plan, m_settings,
        [this](const SmtpTransport::Mail& mail) { return sendInBackground(*m_transport, mail); },
        m_clock,
        [&](int done, int, const PlannedReminder& mail) {
            // Called by the run as it goes along; the result turns false once the user has
            // cancelled.
            m_progress->setValue(done);
            if (const int row = rowOf(mail); row >= 0)
                m_table->item(row, State)->setText(QStringLiteral("正在发送…"));
            return !m_cancelled;
        });
    for (const ReminderSending::Delivery& delivery : summary.deliveries)
        if (const int row = rowOf(delivery.mail); row >= 0)
            m_table->item(row, State)->setText(stateText(delivery));
    // A retry keeps what went before: its summary is of the messages it tried.
    if (plan.unsendable.isEmpty() && !m_summary.deliveries.isEmpty()) {
        // Each retried message takes the place of its earlier outcome and the others stay. If 3 of
        // 5 were sent and a retry of the other 2 sends one, the summary says 4 sent and 1 failed,
        // not 1 and 1.
        for (const ReminderSending::Delivery& delivery : summary.deliveries)
            for (ReminderSending::Delivery& earlier : m_summary.deliveries)
                if (sameMessage(earlier.mail, delivery.mail))
                    earlier = delivery;
        // These two describe the latest batch only, so a cancelled first batch is no longer
        // reported after a retry that ran through.
        m_summary.stoppedBecause = summary.stoppedBecause;
        m_summary.cancelled = summary.cancelled;
    } else {
        m_summary = summary;
    }
    m_progress->setValue(m_progress->maximum());
    m_sending = false;
    m_transport.reset();
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    showSummary();
}

void ReminderSendDialog::showSummary()
{
    using State = ReminderSending::Delivery::State;
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers in
    // the text. The unsendable count survives a retry because the merge in send() leaves that list
    // alone.
    QString text =
        QStringLiteral(
            "已发送 %1 封，失败 %2 封，未发送 %3 封，此前已发送 %4 封，无法发送 %5 位客户。")
            .arg(m_summary.count(State::Sent))
            .arg(m_summary.count(State::Failed))
            .arg(m_summary.count(State::NotTried))
            .arg(m_summary.count(State::AlreadySent))
            .arg(m_summary.unsendable.size());
    if (m_summary.cancelled)
        text += QStringLiteral("\n发送已取消。");
    if (!m_summary.stoppedBecause.isEmpty())
        text += QStringLiteral("\n发送中止：") + m_summary.stoppedBecause;
    m_result->setText(text);
    m_retry->setEnabled(!m_summary.toRetry().isEmpty());
}

void ReminderSendDialog::cancelSending()
{
    // The flag stops the batch at its next progress call, while the transport is told directly
    // about the cancellation. Outside a batch there is no transport, hence the check.
    m_cancelled = true;
    if (m_transport)
        m_transport->cancel();
}

// Escape and the window's close button also arrive here, so disabling the close button alone would
// not protect a running batch. During a batch this call only cancels and leaves the dialog open;
// with m_sending false again, the next one closes it.
void ReminderSendDialog::reject()
{
    // Closing in the middle of a batch stops it first; the dialog closes once it has stopped.
    if (m_sending)
        return cancelSending();
    QDialog::reject();
}
