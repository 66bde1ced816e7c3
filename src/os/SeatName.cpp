#include "os/SeatName.h"

#include <QDir>
#include <QSysInfo>

QString operatingSystemSeat()
{
    // USER on Linux, USERNAME on Windows; the home folder's name where neither is set.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = QDir::home().dirName();
    return user + QLatin1Char('@') + QSysInfo::machineHostName();
}
