/*
 * Edits a copy of the report's margins in seven spin boxes, one for each field of ReportMargins.
 * The constructor builds the boxes and fills them through showMargins, which the defaults button
 * uses again with a fresh ReportMargins. Nothing is written back to the caller's margins: the
 * caller runs the dialog and reads margins() once it is accepted.
 */
#include "report/MarginsDialog.h"

#include "widgets/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Up to ten centimetres each: more leaves no paper for the table on any common size.
constexpr int kLargestMargin = 1000;

} // namespace

MarginsDialog::MarginsDialog(const ReportMargins& margins, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("页边距设置(单位: 0.1毫米)"));
    auto* fields = new QFormLayout;
    const auto field = [this, fields](const QString& label) {
        auto* box = new QSpinBox(this);
        box->setObjectName(label);
        // The range has to be set before showMargins fills the box, because the box clamps to it:
        // a stored margin of 1200 shows, and comes back, as 1000.
        box->setRange(0, kLargestMargin);
        fields->addRow(label, box);
        return box;
    };
    m_top = field(QStringLiteral("上"));
    m_bottom = field(QStringLiteral("下"));
    m_left = field(QStringLiteral("左"));
    m_right = field(QStringLiteral("右"));
    m_header = field(QStringLiteral("页眉"));
    m_footer = field(QStringLiteral("页脚"));
    m_titleGap = field(QStringLiteral("表头与表格间隔"));
    showMargins(margins);

    auto* defaults = new QPushButton(QStringLiteral("默认值"), this);
    connect(defaults, &QPushButton::clicked, this, [this] { showMargins(ReportMargins{}); });
    QHBoxLayout* buttons = okCancelButtons(this);
    buttons->insertWidget(0, defaults);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

ReportMargins MarginsDialog::margins() const
{
    // The order must follow the fields of ReportMargins. They are all int, so two swapped values
    // would still compile.
    return {m_top->value(),    m_bottom->value(), m_left->value(),    m_right->value(),
            m_header->value(), m_footer->value(), m_titleGap->value()};
}

void MarginsDialog::showMargins(const ReportMargins& margins)
{
    m_top->setValue(margins.top);
    m_bottom->setValue(margins.bottom);
    m_left->setValue(margins.left);
    m_right->setValue(margins.right);
    m_header->setValue(margins.header);
    m_footer->setValue(margins.footer);
    m_titleGap->setValue(margins.titleGap);
}
