#pragma once

#include <QColor>

class AppStyleSheet;

// Draws every menu of the program, the pop-up menus included, in one of six colour schemes,
// each item with its icon. Like the component it stands for, it holds whatever style it is
// given; a style outside 1..6 leaves the colours as they were.
class MenuStyler {
public:
    // Starts in the window design's style 4.
    explicit MenuStyler(AppStyleSheet& styleSheet);

    void setStyle(int style);
    int style() const { return m_style; }

    // The scheme's principal colour, which frames every menu; invalid outside 1..6.
    static QColor principalColour(int style);

private:
    AppStyleSheet& m_styleSheet;
    int m_style = 0;
};
