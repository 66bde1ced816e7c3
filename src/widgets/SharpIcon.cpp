#include "widgets/SharpIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

class SharpIconEngine : public QIconEngine {
public:
    explicit SharpIconEngine(const QPixmap& art) : m_art(art) {}

    QIconEngine* clone() const override { return new SharpIconEngine(m_art); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than the picture, as Qt's own icons of one picture are.
        return m_art.size().scaled(size.boundedTo(m_art.size()), Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    // `size` is in the device's pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        if (m_art.isNull() || size.isEmpty())
            return QPixmap();
        const QSize wanted =
            (m_art.size() * std::max<qreal>(1, scale)).boundedTo(size).expandedTo(QSize(1, 1));
        const QSize target = m_art.size().scaled(wanted, Qt::KeepAspectRatio);
        const int repeat = std::max(1, int(std::ceil(qreal(target.width()) / m_art.width())));
        QPixmap result =
            m_art.scaled(m_art.size() * repeat, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (result.size() != target)
            result = result.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option;
            option.palette = QApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        Q_UNUSED(state);
        result.setDevicePixelRatio(1);
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        drawn.setDevicePixelRatio(scale);
        const QSize shown = (QSizeF(drawn.size()) / scale).toSize();
        const QRect at(
            rect.topLeft()
                + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2),
            shown);
        painter->drawPixmap(at, drawn);
    }

private:
    QPixmap m_art;
};

} // namespace

QIcon sharpIcon(const QPixmap& art) { return QIcon(new SharpIconEngine(art)); }
