#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

// A tooltip's text as the user reads it: Qt shows a text that looks like markup as rich text,
// so a stored name with a tag in it would lose the tag, or worse.
inline QString shownTooltip(const QString& tooltip)
{
    return Qt::mightBeRichText(tooltip) ? QTextDocumentFragment::fromHtml(tooltip).toPlainText()
                                        : tooltip;
}

// The tooltip a widget shows when the mouse rests at `at`, as the user reads it; empty when it
// shows none.
inline QString tooltipAt(QWidget* widget, const QPoint& at)
{
    // A tooltip goes away a moment after it is told to.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(the last tooltip stayed)");
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? shownTooltip(QToolTip::text()) : QString();
}
