/*
 * Builds a dialog that shows the sent-reminder log as a read-only table under a row of filters.
 * The constructor only lays out the widgets and connects them; rows first arrive when openSentLog
 * sets the customer and calls loadSentLog. From then on a change to any filter runs loadSentLog
 * again, which collects the whole filter afresh from the widgets and m_customer, reads the entries
 * from the database and refills the table.
 */
#include "mail/SentLogWindow.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/mail/SentLog.h"
#include "os/Clock.h"
#include "os/MailSettings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the cells array in loadSentLog, which fills columns by position; the table
// takes its column count from this list.
const QStringList logHeaders = {"发送时间", "编号", "主机名", "域名",      "到期时间",
                                "提醒",     "邮箱", "结果",   "服务器回答"};

} // namespace

SentLogWindow::SentLogWindow(QWidget* parent, Database& database, Dialogs& dialogs,
                             const Clock& clock)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_clock(clock)
{
    setObjectName(QStringLiteral("发送记录窗口"));
    setWindowTitle(QStringLiteral("提醒邮件发送记录"));
    resize(980, 520);
    auto* layout = new QVBoxLayout(this);
    auto* scopeRow = new QHBoxLayout;
    m_scope = new QLabel(this);
    m_scope->setObjectName(QStringLiteral("发送记录范围标签"));
    m_everyone = new QPushButton(QStringLiteral("显示全部客户"), this);
    m_everyone->setObjectName(QStringLiteral("发送记录全部按钮"));
    // Buttons in a QDialog are auto-default, so Enter in the search box could otherwise press this
    // one and drop the customer.
    m_everyone->setAutoDefault(false);
    scopeRow->addWidget(m_scope, 1);
    scopeRow->addWidget(m_everyone);
    layout->addLayout(scopeRow);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查找："), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("发送记录查找框"));
    m_text->setPlaceholderText(QStringLiteral("邮箱、主机名或域名"));
    filters->addWidget(m_text, 1);
    filters->addWidget(new QLabel(QStringLiteral("结果："), this));
    m_outcome = new QComboBox(this);
    m_outcome->setObjectName(QStringLiteral("发送记录结果组合框"));
    // loadSentLog picks the outcome by position (1 sent, 2 failed, 3 sending), so a reordered or
    // inserted item needs its switch changed too.
    m_outcome->addItems({QStringLiteral("全部"), QStringLiteral("已发送"),
                         QStringLiteral("发送失败"), QStringLiteral("正在发送或中断")});
    filters->addWidget(m_outcome);
    const QDate today = m_clock.now().date();
    m_from = new QDateEdit(today.addDays(-30), this);
    m_from->setObjectName(QStringLiteral("发送记录起始日期框"));
    m_to = new QDateEdit(today, this);
    m_to->setObjectName(QStringLiteral("发送记录截止日期框"));
    for (QDateEdit* day : {m_from, m_to}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        day->setMinimumDate(QDate(2000, 1, 1));
        // The text replaces the date while the box stands at its minimum, 2000-01-01, which
        // loadSentLog takes as no bound on that side.
        day->setSpecialValueText(QStringLiteral("不限"));
    }
    m_from->setDate(m_from->minimumDate());
    filters->addWidget(new QLabel(QStringLiteral("从"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("到"), this));
    filters->addWidget(m_to);
    layout->addLayout(filters);

    m_table = new QTableWidget(0, int(logHeaders.size()), this);
    m_table->setObjectName(QStringLiteral("发送记录表格"));
    m_table->setHorizontalHeaderLabels(logHeaders);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("发送记录合计标签"));
    layout->addWidget(m_count);

    // Connected last: filling the combo box and setting the dates above emit these same signals,
    // and loadSentLog would then run before m_table and m_count exist.
    connect(m_text, &QLineEdit::textChanged, this, &SentLogWindow::loadSentLog);
    connect(m_outcome, &QComboBox::currentIndexChanged, this, &SentLogWindow::loadSentLog);
    connect(m_from, &QDateEdit::dateChanged, this, &SentLogWindow::loadSentLog);
    connect(m_to, &QDateEdit::dateChanged, this, &SentLogWindow::loadSentLog);
    connect(m_everyone, &QPushButton::clicked, this, [this] {
        m_customer.reset();
        loadSentLog();
    });
}

// Replaces the customer of an earlier call, nullopt meaning everyone, while text, outcome and
// dates stay as the user left them.
void SentLogWindow::openSentLog(std::optional<qint64> customer)
{
    m_customer = customer;
    loadSentLog();
    show();
    raise();
    activateWindow();
}

void SentLogWindow::loadSentLog()
{
    m_scope->setText(m_customer ? QStringLiteral("编号 %1 的客户收到的提醒邮件").arg(*m_customer)
                                : QStringLiteral("全部客户的提醒邮件"));
    m_everyone->setVisible(m_customer.has_value());
    SentLog::Filter filter;
    filter.customer = m_customer;
    filter.text = m_text->text();
    // Index 0 sets no outcome, so entries are not narrowed by it.
    switch (m_outcome->currentIndex()) {
    case 1:
        filter.outcome = SentLog::Outcome::Sent;
        break;
    case 2:
        filter.outcome = SentLog::Outcome::Failed;
        break;
    case 3:
        filter.outcome = SentLog::Outcome::Sending;
        break;
    default:
        break;
    }
    if (m_from->date() != m_from->minimumDate())
        filter.from = m_from->date();
    if (m_to->date() != m_to->minimumDate())
        filter.to = m_to->date();
    const std::optional<QList<SentLog::Entry>> entries =
        SentLog::read(m_database, filter, m_clock.now());
    // Nullopt is a failed read, unlike an empty list, which goes on to clear the table and count
    // 0.
    if (!entries)
        return m_dialogs.readError();
    // Shrinking drops surplus rows with their items: going from 5 entries to 2 removes the last
    // three, and setItem replaces what the others held.
    m_table->setRowCount(int(entries->size()));
    for (int row = 0; row < entries->size(); ++row) {
        const SentLog::Entry& e = (*entries)[row];
        // An empty host name is shown as （已删除） rather than as a blank cell.
        const QString cells[] = {
            e.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            QString::number(e.customer),
            e.hostName.isEmpty() ? QStringLiteral("（已删除）") : e.hostName,
            e.domain,
            formatDateText(e.expiry),
            MailSettings::stepName(e.step),
            e.address,
            SentLog::outcomeText(e),
            e.reply,
        };
        // Filling by row number relies on the table's sorting staying off; with it on, setItem
        // could move a row before its remaining cells are set.
        for (int column = 0; column < int(std::size(cells)); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_table->resizeColumnsToContents();
    m_count->setText(QStringLiteral("共 %1 条记录").arg(entries->size()));
}
