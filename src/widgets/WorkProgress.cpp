/*
 * Reports the progress of work that runs on the calling thread. The box's state sits behind a
 * shared pointer, so copies of the callable drive one dialog, made by the first call that reports
 * unfinished work of enough steps and destroyed by the call where done reaches total.
 */
#include "widgets/WorkProgress.h"

#include "widgets/DialogButtons.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>

namespace {

// Work of fewer steps ends before a box would be seen.
constexpr qint64 fewestShown = 1000;

} // namespace

struct WorkProgress::Box {
    // Reads as null once the parent is gone, so a box made later simply has no parent.
    QPointer<QWidget> parent;
    QString title;
    QString label;
    std::unique_ptr<QProgressDialog> dialog;
};

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& label)
    : m_box(std::make_shared<Box>())
{
    m_box->parent = parent;
    m_box->title = title;
    m_box->label = label;
}

void WorkProgress::operator()(qint64 done, qint64 total)
{
    Box& box = *m_box;
    if (done >= total) {
        box.dialog.reset();
        return;
    }
    if (total < fewestShown)
        return;
    if (!box.dialog) {
        box.dialog = std::make_unique<QProgressDialog>(box.label, QString(), 0, 1000, box.parent);
        box.dialog->setObjectName(QStringLiteral("工作进度框"));
        box.dialog->setWindowTitle(box.title);
        box.dialog->setWindowModality(Qt::ApplicationModal);
        box.dialog->setCancelButton(nullptr);
        box.dialog->setMinimumDuration(0);
        box.dialog->setAutoClose(false);
        box.dialog->setAutoReset(false);
        // At start-up the window it belongs to is not on the screen yet.
        centreOnScreen(box.dialog.get(), box.parent);
        box.dialog->show();
    }
    // The bar counts thousandths: 2,500 and 2,509 of 10,000 both give 250, so the second returns
    // without a repaint. As done is below total here, 999 is the most it shows.
    const int permille = int(done * 1000 / total);
    if (permille == box.dialog->value())
        return;
    box.dialog->setValue(permille);
    box.dialog->setLabelText(QStringLiteral("%1\n%2 / %3").arg(box.label).arg(done).arg(total));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
