// `moyuan --send-reminders` for the tests: the same run over the program folder given, with the
// system keyring (the test keyring on its private bus), the log on standard output.
#include "db/mail/ScheduledSending.h"
#include "os/Clock.h"
#include "os/SystemKeyStore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray bus = qgetenv("MOYUAN_TEST_KEYRING_BUS");
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (argc != 2)
        return 3;
    SystemKeyStore keyring;
    SystemClock clock;
    QTextStream out(stdout);
    return ScheduledSending::run(QString::fromLocal8Bit(argv[1]), keyring, clock, out);
}
