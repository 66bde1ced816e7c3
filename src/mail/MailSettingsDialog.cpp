/*
 * Edits the mail account and the reminder steps, which the caller fetches through settings() and
 * password() once the dialog is accepted; nothing is stored here. All steps share one subject and
 * one body field, so the step on show may be newer in the fields than in m_steps. m_shownStep says
 * whose text the fields hold, -1 meaning nobody's; showStep() writes it back before showing
 * another step, and settings() lays it over a copy. Sending a test and accepting both stop at what
 * problem() finds in the fields as they stand.
 */
#include "mail/MailSettingsDialog.h"

#include "common/Dialogs.h"
#include "common/TextHelpers.h"
#include "db/Database.h"
#include "db/mail/MailAddress.h"
#include "db/mail/MailTemplate.h"
#include "db/mail/ReminderPlan.h"
#include "mail/BackgroundSend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("邮件设置");
const QString kAuthCodeHint =
    QStringLiteral("QQ 邮箱和 163 邮箱要先在网页邮箱的设置里开启 SMTP 服务，这里的密码填写它给出的"
                   "授权码，而不是登录密码。");
const QString kMailShopTip =
    QStringLiteral("与基本设置页“店铺信息…”中的是同一份：收据和续费通知单上印的也是它");

// The object names are Chinese and arrive as UTF-8 bytes; read as Latin-1 they would be garbled,
// and a lookup by name would miss the field.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

// The enumerator's number is the row in the combo box, and settings() casts the row back. The
// items added in buildAccountPage() must therefore stay in the order of the enumerators.
int encryptionIndex(MailSettings::Encryption encryption) { return int(encryption); }

} // namespace

// The position in this list is the row in the preset box. Entry 0 stands for settings typed by
// hand: its empty server is what tells applyPreset() to leave the fields alone, so it has to stay
// first.
const QList<MailSettingsDialog::Preset>& MailSettingsDialog::presets()
{
    using E = MailSettings::Encryption;
    static const QList<Preset> list = {
        {QStringLiteral("自己填写"), QString(), 465, E::Tls, QString()},
        {QStringLiteral("QQ 邮箱"), QStringLiteral("smtp.qq.com"), 465, E::Tls, kAuthCodeHint},
        {QStringLiteral("163 邮箱"), QStringLiteral("smtp.163.com"), 465, E::Tls, kAuthCodeHint},
        {QStringLiteral("腾讯企业邮"), QStringLiteral("smtp.exmail.qq.com"), 465, E::Tls,
         QStringLiteral("密码填写企业邮箱的登录密码；开启了安全登录的，填写客户端专用密码。")},
        {QStringLiteral("阿里企业邮"), QStringLiteral("smtp.qiye.aliyun.com"), 465, E::Tls,
         QStringLiteral("密码填写企业邮箱的登录密码。")},
    };
    return list;
}

MailSettingsDialog::MailSettingsDialog(QWidget* parent, Database& database, Dialogs& dialogs,
                                       const MailSettings& settings, const QString& password,
                                       const QDate& today)
    : QDialog(parent), m_database(database), m_dialogs(dialogs), m_today(today),
      m_steps(settings.steps), m_loaded(settings)
{
    setObjectName(QStringLiteral("邮件设置窗口"));
    setWindowTitle(kTitle);
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("邮件设置页"));
    auto* account = new QWidget(m_tabs);
    auto* steps = new QWidget(m_tabs);
    m_tabs->addTab(account, QStringLiteral("发件账号"));
    m_tabs->addTab(steps, QStringLiteral("提醒时间和内容"));
    layout->addWidget(m_tabs, 1);
    // The account page has to be built first: building the steps page selects a step, which draws
    // the preview, and that reads the shop name and contact fields created here.
    buildAccountPage(account, settings, password);
    buildStepsPage(steps);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* test =
        buttons->addButton(QStringLiteral("发送测试邮件"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("发送测试邮件按钮"));
    QPushButton* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("邮件设置保存按钮"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("邮件设置取消按钮"));
    // Push buttons in a dialog are auto-default unless told otherwise. Turning it off keeps Enter
    // in one of the fields from sending a test mail.
    for (QPushButton* each : {test, save, cancel})
        each->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(test, &QPushButton::clicked, this, &MailSettingsDialog::sendTestMail);
    connect(buttons, &QDialogButtonBox::accepted, this, &MailSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MailSettingsDialog::buildAccountPage(QWidget* page, const MailSettings& settings,
                                          const QString& password)
{
    auto* form = new QFormLayout(page);
    m_preset = new QComboBox(page);
    m_preset->setObjectName(QStringLiteral("邮箱预设组合框"));
    for (const Preset& preset : presets())
        m_preset->addItem(preset.name);
    form->addRow(QStringLiteral("邮箱："), m_preset);
    m_server = lineEdit(page, "SMTP服务器框", settings.server);
    m_server->setPlaceholderText(QStringLiteral("例如 smtp.qq.com"));
    form->addRow(QStringLiteral("SMTP 服务器："), m_server);
    auto* portRow = new QHBoxLayout;
    m_port = new QSpinBox(page);
    m_port->setObjectName(QStringLiteral("SMTP端口框"));
    // The range goes before the value: a new spin box ends at 99 and would cut a port such as 465
    // down to that.
    m_port->setRange(1, 65535);
    m_port->setValue(settings.port);
    m_encryption = new QComboBox(page);
    m_encryption->setObjectName(QStringLiteral("加密方式组合框"));
    m_encryption->addItems({QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS"),
                            QStringLiteral("不加密（不安全）")});
    m_encryption->setCurrentIndex(encryptionIndex(settings.encryption));
    portRow->addWidget(m_port);
    portRow->addWidget(new QLabel(QStringLiteral("加密："), page));
    portRow->addWidget(m_encryption, 1);
    form->addRow(QStringLiteral("端口："), portRow);
    m_account = lineEdit(page, "邮箱账号框", settings.account);
    m_account->setPlaceholderText(QStringLiteral("完整的邮箱地址，例如 12345@qq.com"));
    form->addRow(QStringLiteral("账号："), m_account);
    m_password = lineEdit(page, "邮箱密码框", password);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码/授权码："), m_password);
    m_hint = new QLabel(page);
    m_hint->setObjectName(QStringLiteral("邮箱提示标签"));
    m_hint->setWordWrap(true);
    form->addRow(QString(), m_hint);
    m_senderName = lineEdit(page, "发件人名称框", settings.senderName);
    form->addRow(QStringLiteral("发件人名称："), m_senderName);
    m_senderAddress = lineEdit(page, "发件人地址框", settings.senderAddress);
    form->addRow(QStringLiteral("发件人地址："), m_senderAddress);
    m_replyTo = lineEdit(page, "回复地址框", settings.replyTo);
    m_replyTo->setPlaceholderText(QStringLiteral("可不填：客户回信默认回到发件人地址"));
    form->addRow(QStringLiteral("回复地址："), m_replyTo);
    m_shopName = lineEdit(page, "店名框", settings.shop.name);
    m_shopName->setToolTip(kMailShopTip);
    form->addRow(QStringLiteral("店名："), m_shopName);
    m_contact = lineEdit(page, "联系方式框", settings.shop.contact);
    m_contact->setPlaceholderText(QStringLiteral("例如 QQ 12345 或 电话 138…"));
    m_contact->setToolTip(kMailShopTip);
    form->addRow(QStringLiteral("联系方式："), m_contact);
    m_unverified =
        new QCheckBox(QStringLiteral("接受无法验证的服务器证书（只用于自己架设的服务器）"), page);
    m_unverified->setObjectName(QStringLiteral("接受未验证证书复选框"));
    m_unverified->setChecked(settings.acceptUnverifiedCertificate);
    form->addRow(QString(), m_unverified);
    m_automatic = new QCheckBox(
        QStringLiteral("自动发送到期提醒（程序运行时每小时一次；程序没开时由系统定时器发送）"),
        page);
    m_automatic->setObjectName(QStringLiteral("自动发送复选框"));
    m_automatic->setChecked(settings.sendAutomatically);
    form->addRow(QString(), m_automatic);

    // activated comes from a choice by the user, not from setCurrentIndex(). The preselection
    // further down therefore does not run applyPreset(), which would replace a stored port or
    // encryption with the preset's.
    connect(m_preset, &QComboBox::activated, this, &MailSettingsDialog::applyPreset);
    // clicked, unlike toggled, is not emitted by setChecked(). Loading a stored tick asks nothing,
    // and taking the tick back after a refusal does not run this again.
    connect(m_unverified, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked
            && !m_dialogs.question(
                kTitle, QStringLiteral("不验证证书时，别人可以冒充邮件服务器，截获邮箱密码"
                                       "和邮件。只有在使用自己架设、证书未经认证的服务器时"
                                       "才应这样做。\n\n确实要接受无法验证的证书吗？")))
            m_unverified->setChecked(false);
    });
    // Finds the preset the stored server belongs to, ignoring case and blanks around it, to show
    // its name and hint. It starts at 1 because entry 0 has no server to compare; without a match
    // the box stays on entry 0.
    for (qsizetype i = 1; i < presets().size(); ++i)
        if (presets()[i].server.compare(settings.server.trimmed(), Qt::CaseInsensitive) == 0) {
            m_preset->setCurrentIndex(int(i));
            m_hint->setText(presets()[i].hint);
        }
}

void MailSettingsDialog::applyPreset(int index)
{
    const Preset& preset = presets().value(index);
    m_hint->setText(preset.hint);
    // Choosing to fill in by hand clears the hint but keeps the server, port and encryption, so
    // they can be adjusted from a preset chosen before.
    if (preset.server.isEmpty())
        return;
    m_server->setText(preset.server);
    m_port->setValue(preset.port);
    m_encryption->setCurrentIndex(encryptionIndex(preset.encryption));
    // The account is the sender on these providers: the server refuses any other From.
    if (m_senderAddress->text().trimmed().isEmpty())
        m_senderAddress->setText(m_account->text().trimmed());
}

void MailSettingsDialog::buildStepsPage(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("什么时候发："), page));
    m_stepList = new QListWidget(page);
    m_stepList->setObjectName(QStringLiteral("提醒步骤列表"));
    left->addWidget(m_stepList, 1);
    m_newStepDays = new QSpinBox(page);
    m_newStepDays->setObjectName(QStringLiteral("新提醒天数框"));
    // Set before the value, because a new spin box begins at 0 and would turn -14 into 0. Negative
    // days lie before the expiry, positive ones after it.
    m_newStepDays->setRange(-365, 365);
    m_newStepDays->setValue(-14);
    m_newStepDays->setToolTip(
        QStringLiteral("相对到期日的天数：-14 是到期前 14 天，3 是到期后 3 天"));
    left->addWidget(m_newStepDays);
    auto* add = new QPushButton(QStringLiteral("添加"), page);
    add->setObjectName(QStringLiteral("添加提醒按钮"));
    auto* remove = new QPushButton(QStringLiteral("删除"), page);
    remove->setObjectName(QStringLiteral("删除提醒按钮"));
    // As with the buttons below the pages, Enter in the subject or the day box must not add or
    // delete a step.
    for (QPushButton* each : {add, remove}) {
        each->setAutoDefault(false);
        left->addWidget(each);
    }
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("标题："), page));
    m_subject = lineEdit(page, "提醒标题框", QString());
    right->addWidget(m_subject);
    right->addWidget(new QLabel(QStringLiteral("正文："), page));
    m_body = new QPlainTextEdit(page);
    m_body->setObjectName(QStringLiteral("提醒正文框"));
    right->addWidget(m_body, 2);
    auto* help = new QLabel(QStringLiteral("可以使用：") + MailTemplate::placeholders().join(u' ')
                                + QStringLiteral("（{服务列表} 每项服务一行）"),
                            page);
    help->setWordWrap(true);
    right->addWidget(help);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(new QLabel(QStringLiteral("预览客户："), page));
    m_previewCustomer = new QComboBox(page);
    m_previewCustomer->setObjectName(QStringLiteral("预览客户组合框"));
    previewRow->addWidget(m_previewCustomer, 1);
    right->addLayout(previewRow);
    m_preview = new QPlainTextEdit(page);
    m_preview->setObjectName(QStringLiteral("提醒预览框"));
    m_preview->setReadOnly(true);
    right->addWidget(m_preview, 2);
    layout->addLayout(right, 1);

    // The preview is of a real customer: the soonest expiries that the steps can reach, and any
    // customer when none is due.
    m_previewCustomers =
        ReminderPlanner::candidates(m_database, MailSettings::defaultSteps(), m_today)
            .value_or(QList<CustomerRecord>())
            .mid(0, 50);
    // Reached both when no customer is due and when the candidates could not be read, since
    // value_or() turns a failure into an empty list. If this query fails too, the list stays empty
    // and the preview says there is nobody to show. Either way it is held to 50 customers.
    if (m_previewCustomers.isEmpty()) {
        Recordset rows = m_database.query(m_database.statements().selectCustomers());
        if (rows.isOpen()) {
            const Customers::Columns columns(rows);
            for (int i = 0; i < 50 && !rows.atEnd(); ++i, rows.next())
                m_previewCustomers.append(Customers::record(rows, columns));
        }
    }
    // Row n of the box is m_previewCustomers[n], which showPreview() relies on. The number goes in
    // first and alone, which is harmless as it has no percent sign; host name and domain go in
    // together, so neither is searched for markers.
    for (const CustomerRecord& c : m_previewCustomers)
        m_previewCustomer->addItem(
            QStringLiteral("%1  %2  %3").arg(c.number).arg(c.hostName, c.domain));

    // Row n of the list stands for m_steps[n]. addStep() and removeStep() change both sides to
    // keep it so.
    for (const MailSettings::Step& step : m_steps)
        m_stepList->addItem(MailSettings::stepName(step.days));
    // Connected after the lists are filled, because the first item added to a combo box already
    // changes its current index and would draw a preview from a half-built page.
    connect(m_stepList, &QListWidget::currentRowChanged, this, &MailSettingsDialog::showStep);
    connect(add, &QPushButton::clicked, this, &MailSettingsDialog::addStep);
    connect(remove, &QPushButton::clicked, this, &MailSettingsDialog::removeStep);
    connect(m_subject, &QLineEdit::textChanged, this, &MailSettingsDialog::showPreview);
    connect(m_body, &QPlainTextEdit::textChanged, this, &MailSettingsDialog::showPreview);
    connect(m_previewCustomer, &QComboBox::currentIndexChanged, this,
            &MailSettingsDialog::showPreview);
    // Sets off showStep(), which fills the two text fields and draws the first preview, so it
    // comes after everything those need.
    m_stepList->setCurrentRow(0);
}

// Writes the fields back into the step they were filled from. That is m_shownStep and not the
// list's current row, which has already moved on when the list reports a change. An index outside
// m_steps means the text belongs to no step and is dropped.
void MailSettingsDialog::keepEditedStep()
{
    if (m_shownStep < 0 || m_shownStep >= m_steps.size())
        return;
    m_steps[m_shownStep].subject = m_subject->text();
    m_steps[m_shownStep].body = m_body->toPlainText();
}

void MailSettingsDialog::showStep(int row)
{
    // Must come before m_shownStep changes, or the old step's text would be stored in the new one.
    keepEditedStep();
    m_shownStep = row;
    const MailSettings::Step step = m_steps.value(row);
    // Without the blockers, setting the subject would draw a preview of the new subject over the
    // old body, and setting the body would draw another. One call at the end replaces both.
    const QSignalBlocker subjectQuiet(m_subject);
    const QSignalBlocker bodyQuiet(m_body);
    m_subject->setText(step.subject);
    m_body->setPlainText(step.body);
    // A row of -1 means no step is selected: value() then gave an empty step, and the fields are
    // locked so that nothing is typed that would be lost.
    m_subject->setEnabled(row >= 0);
    m_body->setEnabled(row >= 0);
    showPreview();
}

void MailSettingsDialog::addStep()
{
    keepEditedStep();
    const int days = m_newStepDays->value();
    for (const MailSettings::Step& step : m_steps)
        if (step.days == days)
            return m_dialogs.information(
                kTitle, QStringLiteral("“%1”已经有了。").arg(MailSettings::stepName(days)));
    // Keeps the steps sorted by day, earliest first. With -30, -7 and 3 present, -14 passes over
    // -30, stops at -7 and goes in at position 1. Equal days were turned away above, so each day
    // occurs once.
    qsizetype at = 0;
    while (at < m_steps.size() && m_steps[at].days < days)
        ++at;
    m_steps.insert(at, MailSettings::defaultStep(days));
    // The fields still hold the step shown before, whose position may just have shifted. If -7 was
    // on show at row 1 and -14 is inserted there, the showStep() set off below would write the
    // text for -7 into the new step. With -1 it writes nothing; the text was already saved at the
    // top.
    m_shownStep = -1;
    m_stepList->insertItem(int(at), MailSettings::stepName(days));
    m_stepList->setCurrentRow(int(at));
}

void MailSettingsDialog::removeStep()
{
    const int row = m_stepList->currentRow();
    if (row < 0)
        return;
    if (m_steps.size() == 1)
        return m_dialogs.information(kTitle, QStringLiteral("至少要保留一次提醒。"));
    // The text on show belongs to the step being deleted. Left pointing at this row, m_shownStep
    // would have it written into the step that moves up into its place.
    m_shownStep = -1;
    m_steps.removeAt(row);
    delete m_stepList->takeItem(row);
    // Taking the item out can already have run showStep() with a row counted before the removal,
    // so the step is shown again now that the list and m_steps agree.
    showStep(m_stepList->currentRow());
}

void MailSettingsDialog::showPreview()
{
    const int row = m_stepList->currentRow();
    const int index = m_previewCustomer->currentIndex();
    // The upper bound on the row matters during removeStep(): m_steps is shortened before the list
    // is, so for a moment a row can lie past its end.
    if (row < 0 || row >= m_steps.size() || index < 0 || index >= m_previewCustomers.size()) {
        m_preview->setPlainText(QStringLiteral("（没有可以预览的客户）"));
        return;
    }
    const QString subject = m_subject->text();
    const QString body = m_body->toPlainText();
    // Subject and body are taken from the fields, not from m_steps, which lags behind while the
    // user types. One unknown placeholder in either replaces the whole preview with its name and
    // the list of valid ones.
    const QStringList unknown = MailTemplate::unknownPlaceholders(subject + u'\n' + body);
    if (!unknown.isEmpty()) {
        m_preview->setPlainText(
            QStringLiteral("模板里有不认识的占位符：%1\n可以使用的占位符：%2")
                .arg(unknown.join(QStringLiteral("、")), MailTemplate::placeholders().join(u' ')));
        return;
    }
    // The message as it goes out on the step's day, so that the days left of a customer who has
    // already expired do not read "-8" in a reminder meant for thirty days before.
    const CustomerRecord& customer = m_previewCustomers[index];
    // With a step of -14, an expiry on the 31st is previewed as sent on the 17th. A customer
    // without an expiry date has no such day, so today stands in.
    const QDate sentOn =
        customer.expiry.isValid() ? customer.expiry.addDays(m_steps[row].days) : m_today;
    const MailTemplate::Values values{
        {customer}, sentOn, m_shopName->text().trimmed(), m_contact->text().trimmed()};
    // One arg() call fills all four places, so a %1 typed into the template survives. simplified()
    // brings the subject onto one line, since a filled-in value may contain line breaks.
    m_preview->setPlainText(QStringLiteral("（%1发出时）\n收件人：%2\n标题：%3\n\n%4")
                                .arg(formatDateText(sentOn), customer.email.trimmed(),
                                     MailTemplate::filledIn(subject, values).simplified(),
                                     MailTemplate::filledIn(body, values)));
}

MailSettings MailSettingsDialog::settings() const
{
    // Starts from the settings the dialog was opened with, so whatever has no field here comes
    // back unchanged.
    MailSettings s = m_loaded;
    s.server = m_server->text().trimmed();
    s.port = m_port->value();
    s.encryption = MailSettings::Encryption(m_encryption->currentIndex());
    s.account = m_account->text().trimmed();
    s.senderName = m_senderName->text().trimmed();
    s.senderAddress = m_senderAddress->text().trimmed();
    s.replyTo = m_replyTo->text().trimmed();
    s.shop.name = m_shopName->text().trimmed();
    s.shop.contact = m_contact->text().trimmed();
    s.acceptUnverifiedCertificate = m_unverified->isChecked();
    s.sendAutomatically = m_automatic->isChecked();
    // The step on show is overlaid on a copy because a const method cannot call keepEditedStep().
    // Without this, edits made since the step was selected would be missing from the test, the
    // checks and the saved result.
    QList<MailSettings::Step> steps = m_steps;
    const int row = m_stepList->currentRow();
    if (row >= 0 && row < steps.size()) {
        steps[row].subject = m_subject->text();
        steps[row].body = m_body->toPlainText();
    }
    s.steps = steps;
    return s;
}

// Returned exactly as typed, unlike the account, which is trimmed: a blank at either end may be
// part of the password.
QString MailSettingsDialog::password() const { return m_password->text(); }

// Gives the first thing that stands in the way, in the user's words, or an empty string when
// nothing does. An empty reply address is allowed, an empty sender address is not. The step texts
// are judged last, by the planner.
QString MailSettingsDialog::problem() const
{
    const MailSettings s = settings();
    if (s.server.isEmpty())
        return QStringLiteral("请填写 SMTP 服务器。");
    if (s.account.isEmpty())
        return QStringLiteral("请填写邮箱账号。");
    if (!MailAddress::isPlain(s.senderAddress))
        return QStringLiteral("发件人地址“%1”不是一个有效的邮件地址。").arg(s.senderAddress);
    if (!s.replyTo.isEmpty() && !MailAddress::isPlain(s.replyTo))
        return QStringLiteral("回复地址“%1”不是一个有效的邮件地址。").arg(s.replyTo);
    return ReminderPlanner::templateError(s);
}

void MailSettingsDialog::sendTestMail()
{
    const QString why = problem();
    if (!why.isEmpty())
        return m_dialogs.information(kTitle, why);
    // Taken from the fields, so the test tries what is typed now, before anything is saved. The
    // mail goes to the sender's own address, so no customer receives it.
    const MailSettings s = settings();
    SmtpTransport transport(s, password());
    // Events keep running while this waits, but it returns only after its worker thread has ended,
    // so the transport on this stack outlives the sending.
    const SmtpTransport::Result result = sendInBackground(
        transport,
        {s.senderAddress, QStringLiteral("墨鸢测试邮件"),
         QStringLiteral(
             "这是 墨鸢 发出的测试邮件。收到它，说明邮件设置正确，到期提醒可以发出了。")});
    if (result.sent())
        return m_dialogs.information(
            kTitle,
            QStringLiteral("测试邮件已交给邮件服务器，发往 %1，请到这个邮箱查收。\n服务器回答：%2")
                .arg(s.senderAddress, result.reply));
    m_dialogs.error(QStringLiteral("测试邮件没有发出：") + result.message);
}

void MailSettingsDialog::accept()
{
    const QString why = problem();
    if (!why.isEmpty())
        return m_dialogs.information(kTitle, why);
    // Asks only when encryption is being given up here. Settings that were already unencrypted
    // when the dialog opened are accepted without asking again on each save.
    if (m_encryption->currentIndex() == encryptionIndex(MailSettings::Encryption::None)
        && m_loaded.encryption != MailSettings::Encryption::None
        && !m_dialogs.question(kTitle, QStringLiteral("不加密时，邮箱密码和邮件会明文经过网络，"
                                                      "别人可能截获。\n\n确实不加密吗？")))
        return;
    // Reached when nothing is left to object to. The fields stay as they are, so the caller can
    // still read settings() and password() from the closed dialog.
    QDialog::accept();
}
