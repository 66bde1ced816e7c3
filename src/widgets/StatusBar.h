#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;

// A status bar made of parts of fixed widths laid side by side from the left, each with an
// optional icon and a text. Parts that do not fit are cut off at the right edge rather than
// squeezed, so every part keeps its width; a text cut there, or too long for its part, shows
// whole as the part's tooltip.
class StatusBar : public QWidget {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Appends a part; parts are numbered from 0 in the order they were added.
    void addPart(int width, const QPixmap& icon, const QString& text);
    int partCount() const { return m_texts.size(); }
    QString partText(int part) const;
    void setPartText(int part, const QString& text);
    QWidget* partWidget(int part) const;

private:
    void showWholeWhenCut(int part);

    QList<QWidget*> m_parts;
    int m_nextLeft = 0;
    QList<QLabel*> m_texts;
    // The width each part's text has in sight.
    QList<int> m_rooms;
};
