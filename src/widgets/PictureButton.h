#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn only by its pictures: the normal one, and the hot one while the mouse is
// over it.
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);
    void setPictures(const QPixmap& normal, const QPixmap& hot);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap hotPicture() const { return m_hot; }
    // The picture drawn now.
    QPixmap shownPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_hot;
    bool m_hovered = false;
};
