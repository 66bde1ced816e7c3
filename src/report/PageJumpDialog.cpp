/*
 * Asks for a page number in a spin box that starts on the current page; the caller reads page()
 * after the dialog is accepted.
 */
#include "report/PageJumpDialog.h"

#include "widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

PageJumpDialog::PageJumpDialog(int currentPage, int pageCount, QWidget* parent)
    : QDialog(parent), m_page(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("页面跳转"));
    m_page->setObjectName(QStringLiteral("页号"));
    // Set before the value, which the box's default upper limit of 99 would cut. With no pages the
    // range is still 1 to 1.
    m_page->setRange(1, std::max(1, pageCount));
    m_page->setValue(currentPage);
    m_page->selectAll();

    QHBoxLayout* buttons = okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入欲跳转到页号:"), this));
    layout->addWidget(m_page);
    layout->addLayout(buttons);
}

int PageJumpDialog::page() const { return m_page->value(); }
