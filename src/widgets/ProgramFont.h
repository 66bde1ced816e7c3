#pragma once

#include <QStringList>

// The face the program writes in. Chinese and Latin text share one family with one set of
// metrics: mixed on one line, two fonts of different ascents put the Chinese characters lower
// than the Latin ones and a line measured with the Latin font cuts the tops of the Chinese.
namespace programFont {

// A CJK family that draws Latin as well, by its Linux and its Windows name.
QStringList families();

// Makes it the font of the whole application at the window's 12 px: every widget, those of
// the main window and of every other window and dialog, built now or later. It is set on the
// application rather than on the main window because the application's style sheet hands a
// child widget the application's font again whenever it restyles it.
void install();

} // namespace programFont
