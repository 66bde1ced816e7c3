#include "widgets/ProgramLocale.h"

#include <QLocale>
#include <QWidget>

namespace programLocale {

void install(QWidget& window)
{
    // A window takes the default locale when it is made, and every control in it takes its
    // parent's, a date box's calendar pop-up included: the default set now reaches the windows
    // made from now on, but not this one, which was made already.
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    window.setLocale(QLocale());
}

} // namespace programLocale
