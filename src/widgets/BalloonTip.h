#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;

// A small yellow balloon of rich text (tables, coloured rows) shown over the customer grid
// when the mouse rests on a row, or at a point when a tree node is clicked. There is only ever
// one balloon; showing one replaces the one before. It never takes keyboard focus, and it goes
// when a mouse button or a key is pressed anywhere, never after a display time.
class BalloonTip : public QObject {
    Q_OBJECT

public:
    explicit BalloonTip(QObject* parent = nullptr);
    ~BalloonTip() override;

    // Asked just before a hover balloon shows over an attached widget: the widget, the mouse
    // position in that widget's coordinates (the handler may change it), and the text, which
    // the handler sets; an empty text shows no balloon.
    using TextProvider = std::function<void(QWidget* target, QPoint& position, QString& text)>;
    void setTextProvider(TextProvider provider);
    // Makes widget a hover target; for a QAbstractScrollArea pass the area itself, the balloon
    // watches its viewport's mouse events. attachedText is the text given at attachment (the
    // provider may overwrite it each time).
    void attach(QWidget* widget, const QString& attachedText = QString());
    // Shows at once at a screen point; stays while the mouse moves, goes on a button or key press.
    void showAt(const QPoint& globalPosition, const QString& html);
    // Hides whatever balloon is up and drops a pending hover wait.
    void hide();
    bool isShown() const;
    QString shownText() const;      // the HTML now shown (empty when hidden)
    QWidget* balloonWidget() const; // the popup, for tests (position, size)
    static constexpr int restMilliseconds = 600;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { None, Hover, Placed };

    struct Attachment {
        QPointer<QWidget> target;
        QPointer<QWidget> watched; // the target, or its viewport
        QString text;
    };

    const Attachment* attachmentWatching(const QObject* watched) const;
    void watchedEvent(const Attachment& attachment, QEvent* event);
    void startWaiting(const Attachment& attachment, const QPoint& watchedPosition);
    void rested();
    void present(Kind kind, const QPoint& topLeft, const QString& html);
    void closeBalloon();

    std::unique_ptr<QFrame> m_popup;
    QLabel* m_label = nullptr;
    std::vector<Attachment> m_attachments;
    TextProvider m_provider;
    QTimer m_restTimer;
    QPointer<QWidget> m_waitingTarget;
    QPoint m_waitingPosition; // in the waiting target's coordinates
    QPoint m_hoverMouse;      // where the mouse was, in the watched widget, for the hover balloon
    Kind m_kind = Kind::None;
    QString m_shownText;
};
