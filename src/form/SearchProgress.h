#pragma once

#include <QtGlobal>

struct MainForm;

// The progress bar of the search panel: a label whose width grows to 190 pixels while the
// grid fills with a search result.
class SearchProgress {
public:
    explicit SearchProgress(MainForm& form) : m_form(form) {}

    static constexpr int fullWidth = 190;

    // Called after data row `row` (1-based) of `total` has been filled. The load runs without
    // yielding to the event loop, so the bar is repainted at once, but only when its width
    // changes: a long load costs at most one repaint per pixel.
    void updateSearchProgress(qint64 row, qint64 total);
    // True while the bar is on screen, which is while the search panel is shown.
    bool isShown() const;

private:
    MainForm& m_form;
};
