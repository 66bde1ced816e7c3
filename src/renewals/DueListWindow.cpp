#include "renewals/DueListWindow.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Database.h"
#include "db/Value.h"
#include "os/Clock.h"
#include "os/Desktop.h"
#include "os/RenewalSettings.h"
#include "os/ShopSettings.h"
#include "renewals/ReminderMail.h"
#include "renewals/RenewDialog.h"
#include "renewals/RenewalNoticeSlip.h"
#include "report/GridExport.h"
#include "widgets/DialogButtons.h"
#include "widgets/GridControl.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

enum Column { Number, DaysLeft, Expiry, HostName, Domain, Phone, Qq, Email, Category, Price };
const QStringList dueHeaderTexts = {"编号", "剩余天数", "到期时间", "主机名",   "域名",
                                    "手机", "QQ/旺旺",  "邮箱",     "空间类型", "价格"};
const int columnWidths[] = {45, 60, 118, 110, 130, 95, 80, 140, 80, 60};
constexpr int customSpan = 4;
constexpr int dueMinimumRows = 20; // header included, as in the customer grid

QString money(double sum) { return formatNumberText(std::round(sum * 100) / 100); }

} // namespace

DueListWindow::DueListWindow(QWidget* parent, Database& database, Dialogs& dialogs, Clock& clock,
                             Desktop& desktop, PrinterChooser& chooser,
                             const QString& programFolder)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_clock(clock), m_desktop(desktop),
      m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("到期提醒窗口"));
    setWindowTitle(QStringLiteral("到期提醒"));
    buildControls();
    m_report = std::make_unique<GridReport>(*m_grid, dialogs, clock, chooser, programFolder);
    m_report->settings().setReportTitle(QStringLiteral("到期提醒列表"));
    m_report->settings().showPrintDialog = true;
    m_report->settings().compressColumns = true;
    m_noticeReport = std::make_unique<SlipReport>(dialogs, chooser);
}

DueListWindow::~DueListWindow() = default;

void DueListWindow::buildControls()
{
    resize(960, 560);
    auto* layout = new QVBoxLayout(this);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("到期范围："), this));
    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("到期范围组合框"));
    m_span->addItems({QStringLiteral("已过期"), QStringLiteral("7 天内到期"),
                      QStringLiteral("30 天内到期"), QStringLiteral("90 天内到期"),
                      QStringLiteral("自定义日期")});
    m_span->setCurrentIndex(2);
    choice->addWidget(m_span);
    const QDate today = m_clock.now().date();
    m_from = new QDateEdit(today, this);
    m_from->setObjectName(QStringLiteral("到期起始日期框"));
    m_to = new QDateEdit(today.addDays(30), this);
    m_to->setObjectName(QStringLiteral("到期截止日期框"));
    for (QDateEdit* day : {m_from, m_to}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    }
    // 已过期 reaches back to the earliest day there is: 从 then says so rather than show a day.
    m_from->setMinimumDate(Value::earliestDate().date());
    m_from->setSpecialValueText(QStringLiteral("不限"));
    // Its calendar would open on that day, in year 100: it opens on this month instead.
    m_from->calendarWidget()->installEventFilter(this);
    choice->addWidget(new QLabel(QStringLiteral("从"), this));
    choice->addWidget(m_from);
    choice->addWidget(new QLabel(QStringLiteral("到"), this));
    choice->addWidget(m_to);
    m_show = commandButton(this, "到期查询按钮", "查询");
    choice->addWidget(m_show);
    choice->addStretch();
    layout->addLayout(choice);

    m_grid = new GridControl(dueHeaderTexts.size(), dueMinimumRows, this);
    m_grid->setObjectName(QStringLiteral("到期列表表格"));
    m_grid->setStandardRowStripes();
    for (int column = 0; column < dueHeaderTexts.size(); ++column) {
        m_grid->setCellText(0, column, dueHeaderTexts[column]);
        m_grid->setColumnWidth(column, columnWidths[column]);
    }
    m_grid->setCentered(0, 0, 0, dueHeaderTexts.size() - 1);
    layout->addWidget(m_grid, 1);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("到期合计标签"));
    layout->addWidget(m_total);

    auto* buttons = new QHBoxLayout;
    m_renew = commandButton(this, "续费按钮", "续费…");
    m_open = commandButton(this, "打开客户按钮", "查看/修改");
    m_copy = commandButton(this, "复制联系方式按钮", "复制联系方式");
    m_mail = commandButton(this, "发送提醒邮件按钮", "发送提醒邮件");
    m_remind = commandButton(this, "发送提醒按钮", "发送提醒…");
    m_mailSettings = commandButton(this, "邮件设置按钮", "邮件设置…");
    m_sentLog = commandButton(this, "发送记录按钮", "发送记录");
    m_print = commandButton(this, "到期打印按钮", "打印");
    m_preview = commandButton(this, "到期打印预览按钮", "打印预览");
    m_export = commandButton(this, "到期导出按钮", "导出");
    QPushButton* close = commandButton(this, "到期关闭按钮", "关闭");
    m_account = commandButton(this, "到期客户账目按钮", "客户账目");
    m_notice = commandButton(this, "续费通知单按钮", "续费通知单 ▾");
    m_noticeMenu = new QMenu(this);
    m_noticeMenu->setObjectName(QStringLiteral("续费通知单菜单"));
    const auto noticeItem = [this](const char* name, const char* text,
                                   void (DueListWindow::*command)()) {
        QAction* item = m_noticeMenu->addAction(QString::fromUtf8(text), this, command);
        item->setObjectName(QString::fromUtf8(name));
    };
    noticeItem("续费通知单打印", "打印…", &DueListWindow::printRenewalNotice);
    noticeItem("续费通知单预览", "打印预览", &DueListWindow::previewRenewalNotice);
    noticeItem("续费通知单保存PDF", "保存为 PDF…", &DueListWindow::saveRenewalNotice);
    for (QPushButton* each : {m_renew, m_open, m_copy, m_mail})
        buttons->addWidget(each);
    buttons->addStretch();
    for (QPushButton* each : {m_print, m_preview, m_export, close})
        buttons->addWidget(each);
    layout->addLayout(buttons);
    // The money and the mail of the chosen customers on a row of their own, so that the window
    // stays as narrow as a small screen needs.
    auto* moneyAndMail = new QHBoxLayout;
    for (QPushButton* each : {m_account, m_notice})
        moneyAndMail->addWidget(each);
    moneyAndMail->addStretch();
    for (QPushButton* each : {m_remind, m_mailSettings, m_sentLog})
        moneyAndMail->addWidget(each);
    layout->addLayout(moneyAndMail);

    m_renew->setToolTip(QStringLiteral("从原到期时间起延长选中客户的到期时间"));
    m_copy->setToolTip(
        QStringLiteral("把客户的主机名、电话、QQ、邮箱、域名和到期时间复制到剪贴板"));
    m_mail->setToolTip(QStringLiteral("用系统的邮件程序给客户写续费提醒邮件"));
    m_account->setToolTip(QStringLiteral("这位客户的每一笔收款、退款和调整"));
    m_notice->setToolTip(
        QStringLiteral("打印、预览或保存为 PDF 一张续费通知单：什么服务何时到期，续费多少钱"));
    m_remind->setToolTip(QStringLiteral("通过发件邮箱给选中的客户发送续费提醒，发送前可预览"));
    m_sentLog->setToolTip(QStringLiteral("选中的客户（没有选中时为全部客户）收到的提醒邮件"));

    // The dates are the user's only for a span of their own; the list is read when the window
    // opens, never before (the database is not open yet while the window is built).
    const auto enableDates = [this] {
        const bool custom = m_span->currentIndex() == customSpan;
        m_from->setEnabled(custom);
        m_to->setEnabled(custom);
        m_show->setEnabled(custom);
    };
    enableDates();
    connect(m_span, &QComboBox::currentIndexChanged, this, [this, enableDates] {
        enableDates();
        if (m_span->currentIndex() != customSpan)
            loadDueList();
    });
    connect(m_show, &QPushButton::clicked, this, &DueListWindow::loadDueList);
    connect(m_grid, &GridControl::doubleClickedInside, this, &DueListWindow::openSelectedCustomer);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DueListWindow::updateButtons);
    connect(m_renew, &QPushButton::clicked, this, &DueListWindow::renewSelectedCustomers);
    connect(m_open, &QPushButton::clicked, this, &DueListWindow::openSelectedCustomer);
    connect(m_copy, &QPushButton::clicked, this, &DueListWindow::copyContactLine);
    connect(m_mail, &QPushButton::clicked, this, &DueListWindow::sendReminderMail);
    connect(m_account, &QPushButton::clicked, this, &DueListWindow::openSelectedAccount);
    // The menu opens under the button and leaves the window's events running, as a pop-up menu
    // of the grid does.
    connect(m_notice, &QPushButton::clicked, this,
            [this] { m_noticeMenu->popup(m_notice->mapToGlobal(QPoint(0, m_notice->height()))); });
    connect(m_remind, &QPushButton::clicked, this, [this] {
        const QList<CustomerRecord> chosen = selectedCustomers();
        if (chosen.isEmpty())
            return m_dialogs.information(QStringLiteral("请先选择要发送提醒的客户！"));
        Q_EMIT remindersRequested(chosen);
    });
    connect(m_mailSettings, &QPushButton::clicked, this, &DueListWindow::mailSettingsRequested);
    connect(m_sentLog, &QPushButton::clicked, this, [this] {
        const QList<CustomerRecord> chosen = selectedCustomers();
        Q_EMIT sentLogRequested(chosen.size() == 1 ? chosen.first().number : -1);
    });
    connect(m_print, &QPushButton::clicked, this, &DueListWindow::printDueList);
    connect(m_preview, &QPushButton::clicked, this, &DueListWindow::previewDueList);
    connect(m_export, &QPushButton::clicked, this, &DueListWindow::exportDueList);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    updateButtons();
}

void DueListWindow::openDueList()
{
    loadDueList();
    show();
    raise();
    activateWindow();
}

void DueListWindow::reloadDueList()
{
    if (isVisible())
        loadDueList();
}

std::optional<DueList::Days> DueListWindow::chosenDays()
{
    const QDate today = m_clock.now().date();
    if (m_span->currentIndex() != customSpan) {
        const DueList::Days days = DueList::daysOf(DueList::Span(m_span->currentIndex()), today);
        // The greyed dates show the days of the span, and are where dates of the user's own
        // start from.
        m_from->setDate(days.first);
        m_to->setDate(days.last);
        return days;
    }
    if (m_from->date() > m_to->date()) {
        m_dialogs.information(QStringLiteral("起始日期不能晚于截止日期，请重新选择！"));
        return std::nullopt;
    }
    return DueList::Days{m_from->date(), m_to->date()};
}

void DueListWindow::loadDueList()
{
    const std::optional<DueList::Days> days = chosenDays();
    if (!days)
        return;
    std::optional<QList<CustomerRecord>> customers = DueList::read(m_database, *days);
    if (!customers) {
        m_dialogs.readError();
        return;
    }
    m_customers = std::move(*customers);
    showCustomers();
}

void DueListWindow::showCustomers()
{
    const QDate today = m_clock.now().date();
    m_grid->beginBulkUpdate();
    m_grid->clearCells();
    m_grid->setRowCount(std::max<qsizetype>(dueMinimumRows, m_customers.size() + 1));
    for (int row = 1; row <= m_customers.size(); ++row) {
        const CustomerRecord& c = m_customers[row - 1];
        const QString cells[] = {QString::number(c.number),
                                 QString::number(today.daysTo(c.expiry)),
                                 formatDateText(c.expiry),
                                 c.hostName,
                                 c.domain,
                                 c.phone,
                                 c.qq,
                                 c.email,
                                 c.category,
                                 c.price};
        std::array<QStringView, std::size(cells)> views;
        std::copy(std::begin(cells), std::end(cells), views.begin());
        m_grid->setRowCells(row, views);
    }
    m_grid->setCentered(0, int(m_customers.size()), Number, Expiry);
    m_grid->endBulkUpdate();

    const DueList::PriceSum sum = DueList::priceSum(m_customers);
    QString total = QStringLiteral("共 %1 位客户，续费金额合计 %2 元")
                        .arg(m_customers.size())
                        .arg(money(sum.sum));
    if (sum.unreadable > 0)
        total += QStringLiteral("（%1 位客户的价格无法识别，未计入）").arg(sum.unreadable);
    m_total->setText(total);
    // The printed list says the same under its title, and under its last row.
    m_report->settings().subtitleText = total;
    m_report->settings().totalsText = total;
    updateButtons();
}

QList<CustomerRecord> DueListWindow::selectedCustomers() const
{
    QList<CustomerRecord> chosen;
    const auto [first, last] = m_grid->selectedRowRange();
    for (int row = std::max(1, first); row >= 1 && row <= last; ++row) {
        if (row <= m_customers.size())
            chosen.append(m_customers[row - 1]);
    }
    return chosen;
}

void DueListWindow::updateButtons()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    m_renew->setEnabled(!chosen.isEmpty());
    m_open->setEnabled(chosen.size() == 1);
    m_copy->setEnabled(chosen.size() == 1);
    m_mail->setEnabled(chosen.size() == 1 && !chosen.first().email.trimmed().isEmpty());
    m_account->setEnabled(chosen.size() == 1);
    m_notice->setEnabled(chosen.size() == 1);
    m_remind->setEnabled(!chosen.isEmpty());
    const bool listed = !m_customers.isEmpty();
    m_print->setEnabled(listed);
    m_preview->setEnabled(listed);
    m_export->setEnabled(listed);
}

void DueListWindow::renewSelectedCustomers()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.isEmpty())
        return m_dialogs.information(QStringLiteral("请先选择要续费的客户！"));
    RenewDialog dialog(chosen, m_clock.now().date(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QList<CustomerRenewal>> renewals =
        Renewal::renew(m_database, chosen, dialog.term(), dialog.payment());
    if (!renewals)
        return m_dialogs.error(QStringLiteral("续费没有完成：数据库写入错误，所有客户的到期时间都"
                                              "保持不变。请稍后重试。"));
    reportRenewals(*renewals);
}

void DueListWindow::reportRenewals(const QList<CustomerRenewal>& renewals)
{
    int renewedCount = 0;
    QStringList notRenewed;
    for (const CustomerRenewal& renewal : renewals) {
        switch (renewal.outcome) {
        case CustomerRenewal::Outcome::Renewed:
            ++renewedCount;
            break;
        case CustomerRenewal::Outcome::Deleted:
            notRenewed << QStringLiteral("%1：已在其他电脑上删除").arg(renewal.hostName);
            break;
        case CustomerRenewal::Outcome::ChangedElsewhere:
            notRenewed << QStringLiteral("%1：到期时间已在其他电脑上改为 %2")
                              .arg(renewal.hostName, formatDateText(renewal.newExpiry));
            break;
        case CustomerRenewal::Outcome::Unreadable:
            notRenewed << QStringLiteral("%1：到期时间无法识别，请先在查看/修改中改正")
                              .arg(renewal.hostName);
            break;
        }
    }
    QString text = QStringLiteral("已为 %1 位客户续费。").arg(renewedCount);
    if (!notRenewed.isEmpty())
        text += QStringLiteral("\n\n以下 %1 位客户没有续费：\n").arg(notRenewed.size())
                + notRenewed.join(QLatin1Char('\n'));
    m_dialogs.information(QStringLiteral("续费"), text);
}

void DueListWindow::openSelectedCustomer()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.size() != 1)
        return;
    Q_EMIT openCustomerRequested(chosen.first().number);
}

void DueListWindow::openSelectedAccount()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.size() != 1)
        return;
    Q_EMIT accountRequested(chosen.first().number);
}

std::optional<PrintedSlip> DueListWindow::selectedNotice() const
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.size() != 1)
        return std::nullopt;
    return renewalNotice::slip(chosen.first(), ShopSettings::load(m_programFolder),
                               m_clock.now().date());
}

void DueListWindow::printRenewalNotice()
{
    if (const std::optional<PrintedSlip> notice = selectedNotice())
        m_noticeReport->print(*notice);
}

void DueListWindow::previewRenewalNotice()
{
    if (const std::optional<PrintedSlip> notice = selectedNotice())
        m_noticeReport->preview(*notice, this);
}

void DueListWindow::saveRenewalNotice()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (const std::optional<PrintedSlip> notice = selectedNotice())
        m_noticeReport->saveAsPdf(*notice,
                                  renewalNotice::fileName(chosen.first(), m_clock.now().date()));
}

void DueListWindow::copyContactLine()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.size() != 1)
        return;
    const CustomerRecord& c = chosen.first();
    const QString line =
        QStringLiteral("%1  手机：%2  QQ/旺旺：%3  邮箱：%4  域名：%5  到期时间：%6")
            .arg(c.hostName, c.phone, c.qq, c.email, c.domain, formatDateText(c.expiry));
    QApplication::clipboard()->setText(line);
    // The clipboard shows nothing of itself: the user learns here that the click did its work
    // and what a paste will bring.
    m_dialogs.information(QStringLiteral("复制联系方式"),
                          QStringLiteral("已复制到剪贴板：\n") + line);
}

void DueListWindow::sendReminderMail()
{
    const QList<CustomerRecord> chosen = selectedCustomers();
    if (chosen.size() != 1)
        return;
    const CustomerRecord& customer = chosen.first();
    const RenewalSettings settings = RenewalSettings::load(m_programFolder);
    const std::optional<QUrl> mail = ReminderMail::address(customer, settings);
    if (!mail)
        return m_dialogs.information(
            QStringLiteral("这位客户的邮箱“%1”不是一个有效的邮件地址，请先在查看/修改中改正。")
                .arg(customer.email));
    if (m_desktop.openAddress(*mail))
        return;
    // Without a mail program the system opens nothing and says nothing; the mail can still go
    // out from a web mail page.
    const QString title = QStringLiteral("发送提醒邮件");
    const std::optional<int> choice =
        m_dialogs.choose(title,
                         QStringLiteral("这台电脑上没有设置默认的邮件程序，无法打开提醒邮件。\n\n"
                                        "可以把这封邮件（收件人、标题和正文）复制到剪贴板，"
                                        "再粘贴到网页邮箱或其他邮件程序中发送。"),
                         {QStringLiteral("复制邮件内容"), QStringLiteral("不复制")});
    if (choice != 0)
        return;
    QApplication::clipboard()->setText(ReminderMail::text(customer, settings));
    m_dialogs.information(
        title, QStringLiteral("给 %1 的提醒邮件已复制到剪贴板。").arg(customer.email.trimmed()));
}

void DueListWindow::printDueList() { m_report->print(); }

void DueListWindow::previewDueList() { m_report->preview(this); }

void DueListWindow::exportDueList()
{
    // 编号, 剩余天数 and 价格 are numbers in a workbook.
    GridExport(*m_grid, m_dialogs, m_programFolder)
        .exportList(QStringLiteral("到期提醒-%1")
                        .arg(m_clock.now().date().toString(QStringLiteral("yyyyMMdd"))),
                    {0, 1, int(dueHeaderTexts.size()) - 1});
}

bool DueListWindow::eventFilter(QObject* watched, QEvent* event)
{
    QCalendarWidget* calendar = m_from->calendarWidget();
    if (watched == calendar && event->type() == QEvent::Show
        && m_from->date() == m_from->minimumDate()) {
        const QDate today = m_clock.now().date();
        calendar->setCurrentPage(today.year(), today.month());
    }
    return QDialog::eventFilter(watched, event);
}
