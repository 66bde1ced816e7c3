#include "shell/SystemDesktop.h"

#include <QDesktopServices>

void SystemDesktop::openAddress(const QUrl& address)
{
    // The system's handler starts detached; a missing browser only means nothing opens.
    QDesktopServices::openUrl(address);
}
