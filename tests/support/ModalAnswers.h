#pragma once

#include <QApplication>
#include <QList>
#include <QTimer>

#include <functional>

// Answers each modal window of type T that comes up with the next of the steps, in order; a
// window that comes up when none is left is cancelled. Every step closes its window.
template <typename T> class ModalAnswers {
public:
    explicit ModalAnswers(QList<std::function<void(T&)>> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }

    int shown() const { return m_shown; }

private:
    void answer()
    {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || m_answering)
            return;
        ++m_shown;
        if (m_steps.isEmpty()) {
            window->reject();
            return;
        }
        // A step may run the command behind the window, with event loops of its own.
        m_answering = true;
        m_steps.takeFirst()(*window);
        m_answering = false;
    }

    QList<std::function<void(T&)>> m_steps;
    QTimer m_timer;
    bool m_answering = false;
    int m_shown = 0;
};
