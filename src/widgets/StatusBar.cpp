#include "widgets/StatusBar.h"

#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::addPart(int width, const QPixmap& icon, const QString& text)
{
    auto* part = new QFrame(this);
    part->setFrameShape(QFrame::Panel);
    part->setFrameShadow(QFrame::Sunken);
    part->setGeometry(m_nextLeft, 0, width, height());
    m_nextLeft += width;
    // One pixel inside the frame and one between icon and text, as a native status bar draws
    // them. The window's parts add up to more than its bar, so the last one has only 115 px in
    // sight: its frame, its icon and 作者：墨鸢工作室 take 113 of them, and with two pixels of
    // each gap its last character was cut. The icons' transparent edges widen both gaps.
    auto* layout = new QHBoxLayout(part);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(1);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(part);
        iconLabel->setPixmap(icon);
        layout->addWidget(iconLabel);
    }
    auto* textLabel = plainLabel(part);
    textLabel->setText(text);
    layout->addWidget(textLabel, 1);
    m_parts.append(part);
    m_texts.append(textLabel);
    // Parts and the bar keep their widths, so the room a text has is known once: the clock
    // sets its part's text every second. The last parts reach past the window's edge; what
    // they have in sight is what counts.
    layout->activate();
    const int right = std::min(part->x() + textLabel->geometry().right(), this->width() - 1);
    m_rooms.append(right - (part->x() + textLabel->x()) + 1);
    showWholeWhenCut(m_texts.size() - 1);
}

void StatusBar::showWholeWhenCut(int part)
{
    QLabel* label = m_texts[part];
    label->setToolTip(label->fontMetrics().horizontalAdvance(label->text()) > m_rooms[part]
                          ? plainTooltip(label->text())
                          : QString());
}

QString StatusBar::partText(int part) const
{
    return part >= 0 && part < m_texts.size() ? m_texts[part]->text() : QString();
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part < 0 || part >= m_texts.size())
        return;
    m_texts[part]->setText(text);
    showWholeWhenCut(part);
}

QWidget* StatusBar::partWidget(int part) const
{
    return part >= 0 && part < m_parts.size() ? m_parts[part] : nullptr;
}
