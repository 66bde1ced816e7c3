#pragma once

#include <QStyledItemDelegate>

// Draws a node text that ends in a count, "虚拟主机-[12]", so that the count stays in sight when
// the column is too narrow for the whole text: the name before it is shortened instead
// ("虚拟…-[12]"). A shortened text shows whole as the node's tooltip. Texts without a count are
// drawn as the view draws them.
class CountKeepingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The text as it fits `width` in the font of `metrics`: the whole text when it fits, else the
    // name shortened before its "-[count]"; a text without a count is shortened at its end.
    static QString fitted(const QString& text, const QFontMetrics& metrics, int width);

private:
    // The option as the view would draw the node, and the width its text has there.
    int textWidth(const QStyleOptionViewItem& option, const QModelIndex& index,
                  QStyleOptionViewItem* prepared) const;
};
