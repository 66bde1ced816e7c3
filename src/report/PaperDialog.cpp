/*
 * Builds a small form from a page layout and reads the choice back from its widgets. The
 * constructor fills the size box and ticks one orientation; pageSize() and orientation() then
 * report what the widgets hold at that moment, so a caller should use them only after the dialog
 * was accepted. The layout passed in is never changed.
 */
#include "report/PaperDialog.h"

#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sizes offices print lists on, in the order they are asked for here.
const QPageSize::PageSizeId kSizes[] = {QPageSize::A4, QPageSize::A3,     QPageSize::A5,
                                        QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

} // namespace

PaperDialog::PaperDialog(const QPageLayout& layout, QWidget* parent)
    : QDialog(parent), m_size(new QComboBox(this)),
      m_portrait(new QRadioButton(QStringLiteral("纵向"), this)),
      m_landscape(new QRadioButton(QStringLiteral("横向"), this))
{
    setWindowTitle(QStringLiteral("纸张设置"));
    m_size->setObjectName(QStringLiteral("纸张大小"));
    for (const QPageSize::PageSizeId id : kSizes) {
        const QPageSize size(id);
        const QSizeF millimetres = size.size(QPageSize::Millimeter);
        // The label is only for reading; the size's id travels as the item's data, which is what
        // pageSize() turns back into a size. Letter, 215.9 by 279.4 mm, is shown rounded as 216 ×
        // 279.
        m_size->addItem(QStringLiteral("%1（%2 × %3 毫米）")
                            .arg(size.key())
                            .arg(qRound(millimetres.width()))
                            .arg(qRound(millimetres.height())),
                        int(id));
    }
    // A size of the printer's that is not in the list is offered too, so OK keeps it.
    if (m_size->findData(int(layout.pageSize().id())) < 0)
        m_size->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
    // Must come after the item for an unlisted size was added, or findData would give -1 and
    // nothing would be selected.
    m_size->setCurrentIndex(m_size->findData(int(layout.pageSize().id())));
    m_portrait->setObjectName(QStringLiteral("纵向"));
    m_landscape->setObjectName(QStringLiteral("横向"));
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch(1);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("纸张大小："), m_size);
    fields->addRow(QStringLiteral("方向："), orientation);
    auto* all = new QVBoxLayout(this);
    all->addLayout(fields);
    all->addLayout(okCancelButtons(this));
}

QPageSize PaperDialog::pageSize() const
{
    return QPageSize(QPageSize::PageSizeId(m_size->currentData().toInt()));
}

QPageLayout::Orientation PaperDialog::orientation() const
{
    // The two radio buttons share a parent and so exclude each other, which makes asking one of
    // them enough.
    return m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}
