/*
 * Keeps a running list of customer changes in a drawer that a picture button opens and closes. The
 * constructor sets up the list and connects the button, so the form's controls must exist by then;
 * a separate start-up call puts on the closed pictures. Each log function words one kind of event
 * and hands it to appendLogRow, which numbers and times the row. Whether the drawer is open is
 * kept in the button's tag, not in a member.
 */
#include "edit/OperationLog.h"

#include "common/TextHelpers.h"
#include "db/CustomerRenewal.h"
#include "db/Customers.h"
#include "form/MainForm.h"
#include "form/Tags.h"
#include "os/Clock.h"
#include "sound/SoundPlayer.h"
#include "widgets/PictureButton.h"
#include "widgets/SharpIcon.h"

#include <QFrame>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

const QString drawerClosed = QStringLiteral(">");
const QString drawerOpen = QStringLiteral("<");
constexpr int closedWidth = 10;
// Leaves room for the list inside, which the page builder places at x 2 with width 339, so it ends
// at 341.
constexpr int openWidth = 352;

QPixmap picture(const char* name)
{
    return QPixmap(QStringLiteral(":/pictures/%1.gif").arg(QLatin1String(name)));
}

} // namespace

OperationLog::OperationLog(MainForm& form, SoundPlayer& sounds, const Clock& clock)
    : m_form(form), m_sounds(sounds), m_clock(clock)
{
    QTreeWidget* list = m_form.超级列表框1;
    list->setColumnCount(4);
    list->setHeaderLabels(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(16, 15));
    list->setStyleSheet(QStringLiteral("QTreeWidget { background: white; color: black; }"
                                       "QTreeWidget::item { border-right: 1px solid #c0c0c0;"
                                       " border-bottom: 1px solid #c0c0c0; }"));
    // Together 338, just inside the 339 the list is built with.
    const int widths[] = {40, 90, 38, 170};
    for (int column = 0; column < 4; ++column)
        list->setColumnWidth(column, widths[column]);
    // Must agree with the width the builder gave the drawer: toggleInfoDrawer goes by this tag, so
    // starting with "<" would make the first click set the closed width again.
    setTag(m_form.信息图形按钮, drawerClosed);
    connect(m_form.信息图形按钮, &PictureButton::clicked, this, &OperationLog::toggleInfoDrawer);
}

void OperationLog::installDrawerPictures() { showDrawerPictures(false); }

void OperationLog::showDrawerPictures(bool open)
{
    if (open)
        m_form.信息图形按钮->setPictures(picture("drawer-open"), picture("drawer-open-hover"));
    else
        m_form.信息图形按钮->setPictures(picture("drawer-closed"), picture("drawer-closed-hover"));
}

void OperationLog::appendLogRow(const QString& hostName, const QString& action)
{
    QTreeWidget* list = m_form.超级列表框1;
    auto* row = new QTreeWidgetItem(list);
    // Constructing the item with the list as parent already appended it, so the count includes it
    // and the first row gets 1.
    row->setText(0, formatNumberText(list->topLevelItemCount()));
    row->setIcon(0, sharpIcon(QPixmap(QStringLiteral(":/icons/log/0.png"))));
    row->setText(1, hostName);
    row->setText(2, action);
    row->setText(3, formatDateTimeText(m_clock.now()));
}

void OperationLog::logCustomerAdded(const CustomerRecord& customer)
{
    appendLogRow(customer.hostName, QStringLiteral("增加"));
}

void OperationLog::logCustomerModified(const CustomerRecord& customer)
{
    appendLogRow(customer.hostName, QStringLiteral("修改"));
}

void OperationLog::logCustomerDeleted(qint64, const QString& hostName)
{
    appendLogRow(hostName, QStringLiteral("删除"));
}

void OperationLog::logCustomersRenewed(const QList<CustomerRenewal>& renewed)
{
    for (const CustomerRenewal& renewal : renewed)
        appendLogRow(renewal.hostName, QStringLiteral("续费 %1→%2")
                                           .arg(formatDateText(renewal.oldExpiry),
                                                formatDateText(renewal.newExpiry)));
}

void OperationLog::toggleInfoDrawer()
{
    QFrame* drawer = m_form.信息外形框;
    // The state to change to, not the present one: a tag of ">" means closed now, so this click
    // widens the drawer from 10 to 352.
    const bool open = tag(m_form.信息图形按钮).toString() == drawerClosed;
    drawer->resize(open ? openWidth : closedWidth, drawer->height());
    setTag(m_form.信息图形按钮, open ? drawerOpen : drawerClosed);
    showDrawerPictures(open);
    m_sounds.play(Sound::Panel);
}

// The last column still shows when the restore was logged; backupTime goes into the name column.
void OperationLog::logDatabaseRestored(const QDateTime& backupTime)
{
    // The name column tells which backup: the whole list changed, not one customer.
    appendLogRow(QStringLiteral("备份 ") + backupTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                 QStringLiteral("恢复"));
}

void OperationLog::logCustomersImported(qint64 count)
{
    appendLogRow(QStringLiteral("%1 位客户").arg(count), QStringLiteral("导入"));
}
