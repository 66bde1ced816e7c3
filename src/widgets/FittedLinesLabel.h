#pragma once

#include <QLabel>
#include <QStringList>

// A label of a fixed box that keeps every line of its text in sight. The text keeps its own
// line breaks and, with word wrap on, wraps where the box is too narrow. When the lines at the
// font's natural spacing would run past the bottom of the box, they are set closer, down to
// a little more than one em apart; only after that does the font shrink, a pixel at a time. The
// text is read and set as any label's.
class FittedLinesLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    struct Fit {
        int pixelSize = 0;
        // From one line's top to the next one's.
        qreal pitch = 0;
        QStringList lines;
        // False when even the smallest font leaves lines below the box.
        bool whole = false;
    };
    // How `text` stands in a box of `box` in `font`, wrapped or not.
    static Fit fit(const QString& text, QFont font, QSizeF box, bool wrap);

    bool allLinesShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
