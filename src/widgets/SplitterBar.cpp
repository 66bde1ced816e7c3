#include "widgets/SplitterBar.h"

#include <QMouseEvent>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_grabbedAt = int(event->position().x());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grabbedAt < 0)
        return QWidget::mouseMoveEvent(event);
    const int x = int(mapToParent(event->position()).x());
    Q_EMIT dragged(x - m_grabbedAt);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_grabbedAt < 0 || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_grabbedAt = -1;
}
