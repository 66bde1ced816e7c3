#pragma once

#include <QString>
#include <QStringList>

// What a box about a customer changed at another seat says, as a test reads it.
namespace conflictBox {

// The lines that name a changed field ("客户手机：… → …").
inline QStringList changeLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        if (line.contains(QStringLiteral(" → ")))
            lines << line;
    }
    return lines;
}

} // namespace conflictBox
