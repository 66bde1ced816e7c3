#include "widgets/BalloonTip.h"

#include "widgets/ProgramFont.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Below and a little right of the pointer, so the balloon never covers what it describes.
const QPoint kBelowPointer(2, 16);
const QColor kPaleYellow(255, 255, 225);
const QColor kBorder(64, 64, 64);

bool isPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

QRect availableAround(const QPoint& globalPosition)
{
    QScreen* screen = QGuiApplication::screenAt(globalPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

BalloonTip::BalloonTip(QObject* parent) : QObject(parent)
{
    m_popup = std::make_unique<QFrame>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint
                                                    | Qt::WindowDoesNotAcceptFocus);
    m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_popup->setLineWidth(1);
    QPalette palette = m_popup->palette();
    palette.setColor(QPalette::Window, kPaleYellow);
    palette.setColor(QPalette::WindowText, kBorder);
    m_popup->setPalette(palette);
    m_popup->setAutoFillBackground(true);
    m_label = new QLabel(m_popup.get());
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(false);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    m_label->setFocusPolicy(Qt::NoFocus);
    // The details are written for a Chinese Song face at 9 pt. Where it is missing the
    // program's own face stands in, which reads better at this size than the Linux Song faces
    // with their thin typewriter Latin. The label holds the font itself: a restyle by the
    // application's style sheet would hand it the application's font instead of the popup's.
    QFont font = m_label->font();
    font.setFamilies(QStringList{QStringLiteral("SimSun")} + programFont::families()
                     + QStringList{QStringLiteral("Verdana")});
    font.setPointSize(9);
    m_label->setFont(font);
    auto* layout = new QVBoxLayout(m_popup.get());
    layout->setContentsMargins(3, 2, 3, 2);
    layout->addWidget(m_label);

    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(restMilliseconds);
    connect(&m_restTimer, &QTimer::timeout, this, &BalloonTip::rested);
}

BalloonTip::~BalloonTip()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void BalloonTip::setTextProvider(TextProvider provider) { m_provider = std::move(provider); }

void BalloonTip::attach(QWidget* widget, const QString& attachedText)
{
    if (!widget)
        return;
    std::erase_if(m_attachments, [](const Attachment& attachment) {
        return !attachment.target || !attachment.watched;
    });
    for (Attachment& attachment : m_attachments) {
        if (attachment.target == widget) {
            attachment.text = attachedText;
            return;
        }
    }
    // A scroll area's own widget sees no mouse over its contents; the viewport does.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    QWidget* watched = area ? area->viewport() : widget;
    // Without tracking, moves with no button held never reach the event filter.
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
    m_attachments.push_back({widget, watched, attachedText});
}

void BalloonTip::showAt(const QPoint& globalPosition, const QString& html)
{
    m_restTimer.stop();
    present(Kind::Placed, globalPosition, html);
}

void BalloonTip::hide()
{
    m_restTimer.stop();
    m_waitingTarget = nullptr;
    closeBalloon();
}

bool BalloonTip::isShown() const { return m_kind != Kind::None; }

QString BalloonTip::shownText() const { return m_shownText; }

QWidget* BalloonTip::balloonWidget() const { return m_popup.get(); }

bool BalloonTip::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application only while a balloon is up; a click or a key anywhere
    // means the user has moved on. The event itself still goes where it was going. While
    // installed there, an attached widget's events pass through here twice (application, then
    // widget), so handling them must come out the same when repeated.
    if (m_kind != Kind::None && isPress(event->type()))
        hide();
    if (const Attachment* attachment = attachmentWatching(watched)) {
        // The balloon is the attached widget's tool tip: a second one of Qt's own (a coloured
        // expiry cell's) would stand right on top of it.
        if (event->type() == QEvent::ToolTip)
            return true;
        watchedEvent(*attachment, event);
    }
    return QObject::eventFilter(watched, event);
}

const BalloonTip::Attachment* BalloonTip::attachmentWatching(const QObject* watched) const
{
    for (const Attachment& attachment : m_attachments) {
        if (attachment.watched == watched && attachment.target)
            return &attachment;
    }
    return nullptr;
}

void BalloonTip::watchedEvent(const Attachment& attachment, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Qt repeats a move at the same spot when windows come and go; that is no movement.
        if (m_kind == Kind::Hover && position == m_hoverMouse)
            return;
        startWaiting(attachment, position);
        return;
    }
    case QEvent::Wheel:
        // The rows slid under a still mouse; what the balloon said is about another row now.
        startWaiting(attachment, static_cast<QWheelEvent*>(event)->position().toPoint());
        return;
    case QEvent::Leave:
    case QEvent::Hide:
        m_restTimer.stop();
        m_waitingTarget = nullptr;
        if (m_kind == Kind::Hover)
            closeBalloon();
        return;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click is not a rest; the next balloon waits for the next move.
        m_restTimer.stop();
        m_waitingTarget = nullptr;
        return;
    default:
        return;
    }
}

void BalloonTip::startWaiting(const Attachment& attachment, const QPoint& watchedPosition)
{
    // A hover balloon belongs to where the mouse was; a placed one was asked for and stays.
    if (m_kind == Kind::Hover)
        closeBalloon();
    m_waitingTarget = attachment.target;
    m_waitingPosition = attachment.watched == attachment.target
                            ? watchedPosition
                            : attachment.watched->mapTo(attachment.target, watchedPosition);
    m_hoverMouse = watchedPosition;
    m_restTimer.start();
}

void BalloonTip::rested()
{
    QWidget* target = m_waitingTarget.data();
    m_waitingTarget = nullptr;
    if (!target || !target->isVisible())
        return;
    QString text;
    for (const Attachment& attachment : m_attachments) {
        if (attachment.target == target)
            text = attachment.text;
    }
    QPoint position = m_waitingPosition;
    if (m_provider)
        m_provider(target, position, text);
    // Nothing to say leaves things as they are, a placed balloon included.
    if (text.isEmpty())
        return;
    present(Kind::Hover, target->mapToGlobal(position) + kBelowPointer, text);
}

void BalloonTip::present(Kind kind, const QPoint& topLeft, const QString& html)
{
    m_label->setText(html);
    // Fitted anew each time, so a short text after a long one shrinks the balloon back.
    m_popup->adjustSize();
    const QSize size = m_popup->size();

    QPoint placed = topLeft;
    const QRect area = availableAround(topLeft);
    if (area.isValid()) {
        if (placed.y() + size.height() > area.bottom() + 1) {
            // No room below: a hover balloon goes above the pointer rather than under it.
            placed.ry() = kind == Kind::Hover ? topLeft.y() - kBelowPointer.y() - size.height() - 2
                                              : area.bottom() + 1 - size.height();
        }
        placed.rx() = std::min(placed.x(), area.right() + 1 - size.width());
        placed.rx() = std::max(placed.x(), area.left());
        placed.ry() = std::max(placed.y(), area.top());
    }
    m_popup->move(placed);

    if (m_kind == Kind::None)
        qApp->installEventFilter(this);
    m_kind = kind;
    m_shownText = html;
    m_popup->show();
}

void BalloonTip::closeBalloon()
{
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_shownText.clear();
    m_popup->hide();
    qApp->removeEventFilter(this);
}
