#pragma once

class QWidget;

// The language the program's own controls speak, whatever the system's: the month and day names
// of every calendar a date box opens, the texts Qt's widgets build from a locale. Dates the
// program writes itself never depend on it (formatDateText, the stored ISO days).
namespace programLocale {

// Makes Simplified Chinese (China) the default locale, for every window and widget built from
// now on, and the locale of `window`, which was built before and which its controls take theirs
// from.
void install(QWidget& window);

} // namespace programLocale
