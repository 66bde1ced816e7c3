#pragma once

#include <QSize>
#include <QString>

// The sizes the user gave the program's resizable windows, kept in set.ini ([窗口大小], one
// key per window, "宽,高" in pixels), so that each opens next time as it was left.
namespace windowSizes {

// The size kept for the window, or `fallback` when none is kept or it is no usable size.
QSize load(const QString& programFolder, const QString& window, const QSize& fallback);
// Keeps the size; false when set.ini could not be written.
bool save(const QString& programFolder, const QString& window, const QSize& size);

} // namespace windowSizes
