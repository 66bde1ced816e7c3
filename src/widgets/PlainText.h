#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

// Stored and typed texts (host names, category names, the cells of an imported file, a
// driver's message, a file's name) are never markup. A label or a tooltip left to itself takes
// a text that looks like markup for rich text: a link in it opens a local file when clicked,
// an image tag makes it read whatever file it names. These show such texts as they stand.

// A label that shows its text as it stands.
inline QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The text for a tooltip that shows it as it stands, line breaks kept.
inline QString plainTooltip(const QString& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
