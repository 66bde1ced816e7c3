#pragma once

#include <QLabel>
#include <QPixmap>

// Shows a picture scaled down to fit the box with its proportions kept, centred; a picture
// smaller than the box is never enlarged.
class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return m_picture; }

Q_SIGNALS:
    void pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fit();

    QPixmap m_picture;
};
