#pragma once

#include <QColor>

class AppStyleSheet;

// The interface skin: buttons, edit boxes, combo boxes, date boxes and group boxes of every
// window drawn flat, framed in the skin's colour. Skins 1 (blue), 2 (green) and 3 (silver);
// every other index is the system's own look.
class Skin {
public:
    explicit Skin(AppStyleSheet& styleSheet);

    void applySkin(int index);
    // The index applied last, with or without a skin behind it.
    int index() const { return m_index; }

    // The sheet the skin is a part of.
    AppStyleSheet& styleSheet() { return m_styleSheet; }

    // The frame colour of a skin; invalid for an index without one.
    static QColor frameColour(int index);

private:
    AppStyleSheet& m_styleSheet;
    int m_index = 0;
};
