#include "widgets/WindowPlacement.h"

#include "os/Configuration.h"
#include "os/IniFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("窗口");

// Numbers separated by commas, all of them or none.
QList<int> numbers(const QString& text, int count)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return {};
    QList<int> values;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.trimmed().toInt(&number);
        // Beyond any screen there is: a mistyped line.
        if (!number || value < -100000 || value > 100000)
            return {};
        values.append(value);
    }
    return values;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, const QString& programFolder, const QString& key,
                                 Keeps keeps)
    : QObject(&window), m_window(window),
      m_settingsFile(Configuration::settingsFile(programFolder)), m_key(key), m_keeps(keeps)
{
    window.installEventFilter(this);
}

void WindowPlacement::setKeeping(bool keeping) { m_keeping = keeping; }

QString WindowPlacement::maximisedKey() const { return m_key + QStringLiteral("最大化"); }

bool WindowPlacement::restore()
{
    m_restored = true;
    if (!m_keeping)
        return false;
    const bool geometry = m_keeps == Keeps::Geometry;
    const QList<int> kept =
        numbers(IniFile::read(m_settingsFile, kSection, m_key, QString()), geometry ? 4 : 2);
    if (kept.isEmpty())
        return false;
    const QSize size = geometry ? QSize(kept[2], kept[3]) : QSize(kept[0], kept[1]);
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    QRect frame(geometry ? QPoint(kept[0], kept[1]) : m_window.pos(), size);
    frame = keptInside(
        frame, availableAround(m_window.parentWidget() ? m_window.parentWidget() : &m_window));
    if (geometry) {
        m_window.setGeometry(frame);
        // Not placed again at the first show: this is where the user left it.
        m_placedOnce = true;
        if (IniFile::read(m_settingsFile, kSection, maximisedKey(), QString())
            == QLatin1String("1"))
            m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    } else {
        m_window.resize(frame.size());
    }
    return true;
}

void WindowPlacement::save() const
{
    if (!m_keeping)
        return;
    const bool maximised = m_window.isMaximized();
    // A maximised window keeps the size it comes back to.
    const QRect normal = maximised && m_window.normalGeometry().isValid()
                             ? m_window.normalGeometry()
                             : m_window.geometry();
    // The window's own area, without the frame, which is what a window is given back before the
    // system has framed it.
    const QString text = m_keeps == Keeps::Geometry
                             ? QStringLiteral("%1,%2,%3,%4")
                                   .arg(normal.x())
                                   .arg(normal.y())
                                   .arg(normal.width())
                                   .arg(normal.height())
                             : QStringLiteral("%1,%2").arg(normal.width()).arg(normal.height());
    // Unchanged values are not written again: a run that only looked leaves set.ini alone.
    if (IniFile::read(m_settingsFile, kSection, m_key, QString()) != text)
        IniFile::write(m_settingsFile, kSection, m_key, text);
    if (m_keeps == Keeps::Geometry) {
        const QString state = maximised ? QStringLiteral("1") : QStringLiteral("0");
        if (IniFile::read(m_settingsFile, kSection, maximisedKey(), QStringLiteral("0")) != state)
            IniFile::write(m_settingsFile, kSection, maximisedKey(), state);
    }
}

QRect WindowPlacement::keptInside(const QRect& frame, const QRect& area)
{
    if (!area.isValid())
        return frame;
    QRect kept(frame.topLeft(), QSize(std::min(frame.width(), area.width()),
                                      std::min(frame.height(), area.height())));
    kept.moveLeft(std::clamp(kept.left(), area.left(), area.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), area.top(), area.bottom() + 1 - kept.height()));
    return kept;
}

QRect WindowPlacement::availableAround(const QWidget* anchor)
{
    const QScreen* screen = anchor ? anchor->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowPlacement::place()
{
    if (m_window.isMaximized() || m_window.isFullScreen())
        return;
    const QWidget* owner = m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
    const QRect area = availableAround(owner ? owner : &m_window);
    QRect frame = m_window.frameGeometry();
    const QMargins margins(
        m_window.geometry().left() - frame.left(), m_window.geometry().top() - frame.top(),
        frame.right() - m_window.geometry().right(), frame.bottom() - m_window.geometry().bottom());
    if (!m_placedOnce) {
        m_placedOnce = true;
        // Over the window it belongs to, or in the middle of its screen.
        frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center()
                                                     : area.center());
    }
    const QRect kept = keptInside(frame, area);
    if (kept.size() != frame.size())
        m_window.resize(kept.size().shrunkBy(margins));
    m_window.move(kept.topLeft());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // Coming back from the task bar is the system's showing: the window stays put.
            if (event->spontaneous())
                break;
            if (!m_restored)
                restore();
            place();
            break;
        case QEvent::Hide:
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
