#include "renewals/RenewDialog.h"

#include "db/MoneySum.h"
#include "widgets/DialogButtons.h"

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const RenewalTerm terms[] = {
    {1, RenewalTerm::Unit::Years},  {2, RenewalTerm::Unit::Years},  {3, RenewalTerm::Unit::Years},
    {1, RenewalTerm::Unit::Months}, {2, RenewalTerm::Unit::Months}, {3, RenewalTerm::Unit::Months},
};

// A price or cost as the amount field starts: in yuan with its fen, empty for one that is no
// number (面议), which the user then types.
QString typedStart(const QString& stored)
{
    const std::optional<qint64> cents = centsOfText(stored);
    return cents && *cents >= 0 ? textOfCents(*cents) : QString();
}

QLineEdit* amountField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

} // namespace

RenewDialog::RenewDialog(const QList<CustomerRecord>& customers, const QDate& today,
                         QWidget* parent)
    : QDialog(parent), m_eachOwnPrice(customers.size() != 1)
{
    setObjectName(QStringLiteral("续费对话框"));
    setWindowTitle(QStringLiteral("续费"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("为选中的 %1 位客户续费。\n新的到期时间从各自原来的到期时间起算。")
            .arg(customers.size()),
        this));
    m_terms = new QComboBox(this);
    m_terms->setObjectName(QStringLiteral("续费期限组合框"));
    for (const RenewalTerm& term : terms)
        m_terms->addItem(QStringLiteral("续费 ") + term.text());
    layout->addWidget(m_terms);

    auto* money = new QFormLayout;
    m_amount = amountField(QStringLiteral("收款金额编辑框"), this);
    m_cost = amountField(QStringLiteral("续费成本编辑框"), this);
    if (m_eachOwnPrice) {
        // Each customer's own: the fields say so, and take nothing that would count for all.
        m_amount->setText(QStringLiteral("按各位客户的价格"));
        m_cost->setText(QStringLiteral("按各位客户的成本"));
        m_amount->setEnabled(false);
        m_cost->setEnabled(false);
    } else if (!customers.isEmpty()) {
        m_amount->setText(typedStart(customers.first().price));
        m_cost->setText(typedStart(customers.first().cost));
    }
    money->addRow(QStringLiteral("收款金额（元）："), m_amount);
    money->addRow(QStringLiteral("成本（元）："), m_cost);
    m_receivedOn = new QDateEdit(today, this);
    m_receivedOn->setObjectName(QStringLiteral("收款日期框"));
    m_receivedOn->setCalendarPopup(true);
    m_receivedOn->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    // The widget's own floor lies below 1900, so that a slip reaches the check and its message.
    m_receivedOn->setMinimumDate(QDate(100, 1, 1));
    money->addRow(QStringLiteral("收款日期："), m_receivedOn);
    layout->addLayout(money);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("续费提示标签"));
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);
    layout->addLayout(okCancelButtons(this));
}

RenewalTerm RenewDialog::term() const { return terms[std::max(0, m_terms->currentIndex())]; }

void RenewDialog::accept()
{
    RenewalPayment payment{m_receivedOn->date(), {}, {}};
    QString problem;
    if (!m_eachOwnPrice) {
        const TypedAmount amount = readTypedAmount(m_amount->text(), QStringLiteral("收款金额"));
        const TypedAmount cost = readTypedAmount(m_cost->text(), QStringLiteral("成本"));
        problem = !amount.problem.isEmpty() ? amount.problem : cost.problem;
        payment.amountCents = amount.cents;
        payment.costCents = cost.cents;
    }
    if (problem.isEmpty())
        problem = payment.problem();
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    m_payment = payment;
    QDialog::accept();
}
