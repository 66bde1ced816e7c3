// Upgrades a database file of SQLCipher 3's format in a process of its own, for the test that
// kills it in the middle:
//
//     reliability_upgrader <database file>
//
// The password is read from the first line of standard input, never from the command line. It
// says "start" before the upgrade, then "upgraded <kept file>" or "failed <reason>" (exit
// code 1).
#include "Say.h"

#include "db/sqlcipher/DatabaseUpgrade.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        say(QStringLiteral("usage: reliability_upgrader <database file>"));
        return 2;
    }
    QTextStream input(stdin);
    const QString key = input.readLine();
    say(QStringLiteral("start"));
    const UpgradeOutcome outcome = DatabaseUpgrade::run(args[1], key, QDate::currentDate());
    if (!outcome.ok) {
        say(QStringLiteral("failed ") + outcome.error);
        return 1;
    }
    say(QStringLiteral("upgraded ") + outcome.keptFile);
    return 0;
}
