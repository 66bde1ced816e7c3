// Changes the password of a database file back and forth for as long as it runs, for the test
// that kills it in the middle of a change.
//
//     reliability_rekeyer <database file> <backup folder>
//     reliability_rekeyer <database file> --reencrypt-only
//
// The second form leaves out the backup and the old key's check, so that nearly all of its time
// is spent inside the re-encryption.
// The two keys come on stdin, one per line, never on the command line. After each change it
// prints the key number now in force ("key 1", "key 2"); a failed change prints "failed" and
// ends the run with exit code 1.
#include "db/safety/DatabaseRekey.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    QTextStream input(stdin);
    const QString keys[2] = {input.readLine(), input.readLine()};
    std::puts("ready");
    std::fflush(stdout);
    for (int current = 0;; current = 1 - current) {
        const RekeyOutcome outcome =
            arguments[2] == QLatin1String("--reencrypt-only")
                ? DatabaseRekey::reencrypt(arguments[1], keys[current], keys[1 - current])
                : DatabaseRekey::change(arguments[1], keys[current], keys[1 - current],
                                        arguments[2], QDateTime::currentDateTime());
        if (!outcome.ok) {
            std::printf("failed %s\n", qPrintable(outcome.error));
            return 1;
        }
        std::printf("key %d\n", 2 - current);
        std::fflush(stdout);
    }
}
