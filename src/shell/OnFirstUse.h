#pragma once

#include <functional>
#include <memory>
#include <utility>

// A part of the window made the first time it is asked for. Most sessions never open the
// statistics, the due list, the import or the restore window, and building one (its widgets,
// then the style sheet over each of them) would be a share of every start-up.
template <typename T> class OnFirstUse {
public:
    explicit OnFirstUse(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}

    T& operator*()
    {
        if (!m_object)
            m_object = m_make();
        return *m_object;
    }
    T* operator->() { return &**this; }
    // Null until it has been asked for: what has never been built has nothing to bring up to
    // date.
    T* ifBuilt() const { return m_object.get(); }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::unique_ptr<T> m_object;
};
