#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// Where a window stands and how large it is. It is placed on the screen that holds the window it
// belongs to (its parent, else the screen it is on), wholly inside that screen's free area and
// never off it, and what it keeps is read from and written to set.ini ([窗口], under the key it
// is given) from one run to the next.
//
// A window of its own needs one line, in its constructor or where it is made (MainWindow's
// make… functions do it for theirs):
//     new WindowPlacement(*window, programFolder, QStringLiteral("客户账户窗口"));
// Its size is then restored before it is first shown, it is placed whenever the program shows it,
// and its size is written whenever it is hidden or closed.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    enum class Keeps {
        Size,     // a window of its own: its size; it opens centred over the one it belongs to
        Geometry, // the main window: its size, its place and whether it was maximised
    };

    // Owned by `window`.
    WindowPlacement(QWidget& window, const QString& programFolder, const QString& key,
                    Keeps keeps = Keeps::Size);

    // While not keeping, nothing is read or written and the window is only placed on its screen.
    void setKeeping(bool keeping);
    // Puts back what was kept, inside the screen; false when nothing usable was kept.
    bool restore();
    // Writes what is kept now (the size the window has when not maximised).
    void save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `frame` moved, and made smaller where it is larger, to lie wholly inside `area`.
    static QRect keptInside(const QRect& frame, const QRect& area);
    // The free area of the screen that holds `anchor` (the primary screen's without one).
    static QRect availableAround(const QWidget* anchor);
    void place();
    QString maximisedKey() const;

    QWidget& m_window;
    QString m_settingsFile;
    QString m_key;
    Keeps m_keeps;
    bool m_keeping = true;
    bool m_restored = false;
    bool m_placedOnce = false;
};
