#pragma once

#include <QString>

#include <functional>

class QWidget;

// Work that may take long, such as reading a file a user chose, run on a thread of its own so
// that the window never freezes: when it has not ended after a moment, a progress box with 取消
// comes up. Until then the user's clicks and keys wait, as they would for work done in place.
class WorkWithCancel {
public:
    // Runs `work` and returns true once it ended. Returns false as soon as the user cancels,
    // leaving the work to end on its thread unwatched: it must own or share all it touches,
    // and whatever it makes after that is for no one.
    static bool run(QWidget* parent, const QString& title, const QString& label,
                    std::function<void()> work);
};
