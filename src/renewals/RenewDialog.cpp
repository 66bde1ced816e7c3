#include "renewals/RenewDialog.h"

#include "widgets/DialogButtons.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const RenewalTerm terms[] = {
    {1, RenewalTerm::Unit::Years},  {2, RenewalTerm::Unit::Years},  {3, RenewalTerm::Unit::Years},
    {1, RenewalTerm::Unit::Months}, {2, RenewalTerm::Unit::Months}, {3, RenewalTerm::Unit::Months},
};

} // namespace

RenewDialog::RenewDialog(int customers, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("续费对话框"));
    setWindowTitle(QStringLiteral("续费"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("为选中的 %1 位客户续费。\n新的到期时间从各自原来的到期时间起算。")
            .arg(customers),
        this));
    m_terms = new QComboBox(this);
    m_terms->setObjectName(QStringLiteral("续费期限组合框"));
    for (const RenewalTerm& term : terms)
        m_terms->addItem(QStringLiteral("续费 ") + term.text());
    layout->addWidget(m_terms);
    layout->addLayout(okCancelButtons(this));
}

RenewalTerm RenewDialog::term() const { return terms[std::max(0, m_terms->currentIndex())]; }
