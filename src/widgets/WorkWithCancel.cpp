#include "widgets/WorkWithCancel.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {

// Work that ends sooner shows no box at all.
constexpr int boxDelayMs = 500;

} // namespace

bool WorkWithCancel::run(QWidget* parent, const QString& title, const QString& label,
                         std::function<void()> work)
{
    // No parent: a cancelled thread outlives the window that started it, and deletes itself
    // once it ends.
    const QPointer<QThread> thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);

    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, [&loop] { loop.exit(0); });
    QTimer::singleShot(boxDelayMs, &loop, [&loop] { loop.exit(1); });
    thread->start();
    if (loop.exec(QEventLoop::ExcludeUserInputEvents) == 0)
        return true;

    QProgressDialog progress(label, QStringLiteral("取消"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("读取进度框"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&loop] { loop.exit(1); });
    // The thread may have ended (and even been deleted) since the moment passed.
    if (!thread || thread->isFinished())
        return true;
    progress.show();
    return loop.exec() == 0;
}
