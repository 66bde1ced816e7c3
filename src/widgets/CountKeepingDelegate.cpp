/*
 * Draws item texts and answers tooltip requests from one shared measurement. textWidth fills in
 * the style option and finds the room for the text, and fitted shortens the text to that room.
 * helpEvent treats a fitted text that differs from the full one as cut, so the tooltip appears for
 * the same texts that paint shortens.
 */
#include "widgets/CountKeepingDelegate.h"
#include "widgets/PlainText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>

QString CountKeepingDelegate::fitted(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Anchored at the end, so "a-[1]-[12]" splits into the name "a-[1]" and the suffix "-[12]".
    static const QRegularExpression count(QStringLiteral("-\\[\\d+\\]$"));
    const QRegularExpressionMatch match = count.match(text);
    if (!match.hasMatch())
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString suffix = match.captured();
    const QString name = text.left(match.capturedStart());
    // The suffix's width is set aside first: of 100 pixels with a suffix of 30, the name gets 70.
    // A suffix wider than the whole room leaves the name 0 and is still returned uncut.
    return metrics.elidedText(name, Qt::ElideRight,
                              std::max(0, width - metrics.horizontalAdvance(suffix)))
           + suffix;
}

int CountKeepingDelegate::textWidth(const QStyleOptionViewItem& option, const QModelIndex& index,
                                    QStyleOptionViewItem* prepared) const
{
    *prepared = option;
    initStyleOption(prepared, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style keeps a margin on either side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // Asked with the prepared option, because an icon or check box in it narrows the text
    // rectangle.
    return style->subElementRect(QStyle::SE_ItemViewItemText, prepared, widget).width()
           - 2 * margin;
}

void CountKeepingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem prepared;
    const int width = textWidth(option, index, &prepared);
    prepared.text = fitted(prepared.text, prepared.fontMetrics, width);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Drawn through the style directly: the base class's paint would run initStyleOption again and
    // bring back the full text.
    style->drawControl(QStyle::CE_ItemViewItem, &prepared, painter, widget);
}

bool CountKeepingDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem prepared;
    const int width = textWidth(option, index, &prepared);
    if (fitted(prepared.text, prepared.fontMetrics, width) == prepared.text) {
        QToolTip::hideText();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), plainTooltip(prepared.text), view);
    return true;
}
