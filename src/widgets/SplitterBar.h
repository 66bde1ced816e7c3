#pragma once

#include <QWidget>

// A narrow bar that the user drags sideways to share the room between the controls on either
// side of it; whoever placed it moves them.
class SplitterBar : public QWidget {
    Q_OBJECT

public:
    explicit SplitterBar(QWidget* parent = nullptr);

Q_SIGNALS:
    // While dragging: where the bar's left edge would now be, in its parent's coordinates.
    void dragged(int left);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_grabbedAt = -1; // where in the bar the mouse took hold, -1 while not dragging
};
