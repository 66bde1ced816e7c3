// Takes backups of one database file, one after another, in a process of its own, for the tests
// that kill it in the middle of one:
//
//     reliability_backupper <database file> <backup folder>
//
// The password is read from the first line of standard input, never from the command line.
// Each backup is announced on stdout before it starts ("start <n>") and acknowledged once it
// was written ("backed up <file name> <customers>"). A failed backup prints "failed <reason>"
// and ends the run with exit code 1.
#include "Say.h"

#include "db/safety/DatabaseBackup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        say(QStringLiteral("usage: reliability_backupper <database file> <backup folder>"));
        return 2;
    }
    QTextStream input(stdin);
    const QString key = input.readLine();
    // A clock of its own that moves one second per backup, so that the names do not all
    // share one second and get numbers instead.
    QDateTime now(QDate(2024, 3, 5), QTime(14, 30, 0));
    for (int run = 1;; ++run, now = now.addSecs(1)) {
        say(QStringLiteral("start %1").arg(run));
        const BackupOutcome outcome = DatabaseBackup::write(args[1], key, args[2], now);
        if (!outcome.ok) {
            say(QStringLiteral("failed %1").arg(outcome.error));
            return 1;
        }
        say(QStringLiteral("backed up %1 %2")
                .arg(QFileInfo(outcome.file).fileName())
                .arg(outcome.customers));
    }
}
