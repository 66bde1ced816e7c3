#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// How far work done in place has come, for work that cannot be cancelled halfway, such as an
// upgrade that is one transaction: a box with a bar and no 取消, shown once the work is long
// enough to be worth one. Each time the bar moves, the box is repainted and the windows get
// their paint events, so nothing looks frozen; the user's clicks and keys wait, as they would
// for any work done in place. Copies share one box.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& title, const QString& label);

    // Told of `done` of `total`; at done == total the box goes.
    void operator()(qint64 done, qint64 total);

private:
    struct Box;
    std::shared_ptr<Box> m_box;
};
