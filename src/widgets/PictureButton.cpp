#include "widgets/PictureButton.h"

#include <QPainter>

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPictures(const QPixmap& normal, const QPixmap& hot)
{
    m_normal = normal;
    m_hot = hot;
    update();
}

QPixmap PictureButton::shownPicture() const
{
    return m_hovered && !m_hot.isNull() ? m_hot : m_normal;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap picture = shownPicture();
    painter.drawPixmap(QPoint(0, 0), picture);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
