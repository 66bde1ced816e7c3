#include "widgets/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::addPart(int width, const QPixmap& icon, const QString& text)
{
    auto* part = new QFrame(this);
    part->setFrameShape(QFrame::Panel);
    part->setFrameShadow(QFrame::Sunken);
    part->setGeometry(m_nextLeft, 0, width, height());
    m_nextLeft += width;
    auto* layout = new QHBoxLayout(part);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(part);
        iconLabel->setPixmap(icon);
        layout->addWidget(iconLabel);
    }
    auto* textLabel = new QLabel(text, part);
    layout->addWidget(textLabel, 1);
    m_parts.append(part);
    m_texts.append(textLabel);
}

QString StatusBar::partText(int part) const
{
    return part >= 0 && part < m_texts.size() ? m_texts[part]->text() : QString();
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part >= 0 && part < m_texts.size())
        m_texts[part]->setText(text);
}

QWidget* StatusBar::partWidget(int part) const
{
    return part >= 0 && part < m_parts.size() ? m_parts[part] : nullptr;
}
