#include "shell/SystemDesktop.h"

#include <QDesktopServices>

bool SystemDesktop::openAddress(const QUrl& address)
{
    // The system's handler starts detached. Qt answers false only when it found no program for
    // the address's kind; whether a program it started then showed anything is not known here.
    return QDesktopServices::openUrl(address);
}
