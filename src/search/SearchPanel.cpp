/*
 * Drives the search controls of the main form: shows and hides the panel, turns its controls into
 * a CustomerFilter, and counts the matches in the database. When there are any, customersFound
 * passes the filter on to whoever fills the grid; the count is reported after that. The widgets
 * belong to MainForm and hold all the state, including the sorted filter that a search by date
 * leaves as the tag of the search button.
 */
#include "search/SearchPanel.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "form/MainForm.h"
#include "form/SearchProgress.h"
#include "form/Tags.h"
#include "search/SearchTextFilter.h"
#include "sound/SoundPlayer.h"
#include "widgets/PictureButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The columns of 查找组合框, item by item.
const CustomerFilter::Field searchFields[] = {
    CustomerFilter::Field::Number, CustomerFilter::Field::HostName, CustomerFilter::Field::Phone,
    CustomerFilter::Field::Qq,     CustomerFilter::Field::Email,    CustomerFilter::Field::Domain,
    CustomerFilter::Field::Price};

constexpr int containsMatch = 1; // item "≈" of 模糊组合框

} // namespace

SearchPanel::SearchPanel(MainForm& form, Database& database, Dialogs& dialogs, SoundPlayer& sounds)
    : m_form(form), m_database(database), m_dialogs(dialogs), m_sounds(sounds)
{
    connect(m_form.查找按钮, &QPushButton::clicked, this, &SearchPanel::runSearch);
    // Enter in the search text searches, as the 查找 button does.
    connect(m_form.查找编辑框, &QLineEdit::returnPressed, this, &SearchPanel::runSearch);
    connect(m_form.查找关闭按钮, &QPushButton::clicked, this, &SearchPanel::closeSearchPanel);
    connect(m_form.图形按钮1, &PictureButton::clicked, this, &SearchPanel::closeSearchPanel);
    // activated comes only from a choice by the user, so setting the index in code does not clear
    // the text. It also comes when the same item is chosen again.
    connect(m_form.查找组合框, &QComboBox::activated, this, &SearchPanel::onSearchFieldChanged);
}

void SearchPanel::installSearchTextFilter()
{
    new SearchTextFilter(m_form.查找编辑框, m_form.查找组合框);
}

// The page is switched before isVisible() is asked, because Qt counts the visibility of the
// ancestors in its answer.
void SearchPanel::toggleSearchPanel()
{
    m_form.选择夹1->setCurrentWidget(m_form.主界面);
    if (m_form.查找外形框->isVisible()) {
        closeSearchPanel();
        return;
    }
    m_sounds.play(Sound::Panel);
    m_form.查找外形框->show();
}

void SearchPanel::closeSearchPanel()
{
    // The commands that close the panel before they act do so only when it is shown; the
    // panel's own buttons can only be clicked then.
    if (!m_form.查找外形框->isVisible())
        return;
    m_sounds.play(Sound::Panel);
    m_form.查找外形框->hide();
    // The text, message and progress bar are reset, but the field, match and date controls keep
    // their settings for the next time the panel is shown.
    m_form.查找编辑框->clear();
    m_form.查找信息显示标签->setText(QStringLiteral("欢迎使用！"));
    m_form.查找进度标签->resize(0, m_form.查找进度标签->height());
}

void SearchPanel::onSearchFieldChanged() { m_form.查找编辑框->clear(); }

// Text and dates are independent conditions, and one is enough. The text is not trimmed, so a
// single space counts as something to search for.
std::optional<CustomerFilter> SearchPanel::searchFilter() const
{
    const QString text = m_form.查找编辑框->text();
    const bool fromDate = m_form.查找选择框1->isChecked();
    const bool toDate = m_form.查找选择框2->isChecked();
    if (text.isEmpty() && !fromDate && !toDate)
        return std::nullopt;
    CustomerFilter filter;
    if (!text.isEmpty()) {
        // Keeps the index inside the table of seven fields: -1, when nothing is chosen, becomes 0
        // (Number), and anything above 6 becomes 6 (Price).
        const int item =
            qBound(0, m_form.查找组合框->currentIndex(), int(std::size(searchFields)) - 1);
        // Any other item, or none, means an exact match.
        const auto match = m_form.模糊组合框->currentIndex() == containsMatch
                               ? CustomerFilter::Match::Contains
                               : CustomerFilter::Match::Exact;
        filter.whereField(searchFields[item], match, text);
    }
    if (fromDate)
        filter.expiringOnOrAfter(m_form.查找日期框1->date());
    if (toDate)
        filter.expiringOnOrBefore(m_form.查找日期框2->date());
    return filter;
}

void SearchPanel::runSearch()
{
    const std::optional<CustomerFilter> filter = searchFilter();
    if (!filter) {
        m_dialogs.information(
            QStringLiteral("内容不可为空，请重新输入！或者您可以勾选日期框进行时间段查询！"));
        return;
    }
    // Only a search with a date bound is sorted, by expiry date.
    QPushButton* searchButton = m_form.查找按钮;
    if (m_form.查找选择框1->isChecked() || m_form.查找选择框2->isChecked()) {
        const auto order = m_form.降序选择框->isChecked() ? CustomerFilter::Order::ExpiryDescending
                                                          : CustomerFilter::Order::ExpiryAscending;
        // orderedBy is applied to a copy, so the filter counted and emitted below carries no
        // order. The tag is in place before customersFound is emitted.
        setTag(searchButton, QVariant::fromValue(CustomerFilter(*filter).orderedBy(order)));
    }
    // Override cursors are stacked, so each way out from here must restore it exactly once; the
    // error path does so before its message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<qint64> count =
        m_database.count(m_database.statements().countCustomers(*filter));
    // No value means the count could not be read, which is different from a count of 0.
    if (!count) {
        setTag(searchButton, QVariant());
        QApplication::restoreOverrideCursor();
        m_dialogs.readError();
        return;
    }
    if (*count > 0) {
        m_form.查找信息显示标签->setText(QStringLiteral("查找中……"));
        Q_EMIT customersFound(*filter);
    } else {
        // With no customers there are no rows to move the progress bar, so it is drawn full at
        // once.
        m_form.查找进度标签->resize(SearchProgress::fullWidth, m_form.查找进度标签->height());
        setTag(searchButton, QVariant());
    }
    m_sounds.play(Sound::Search);
    // Set after the signal, so that the count replaces the searching text once directly connected
    // receivers have returned.
    m_form.查找信息显示标签->setText(QStringLiteral("查到%1条！").arg(*count));
    QApplication::restoreOverrideCursor();
}
