// Opens a database in a process of its own, bringing an older one up to date (its ledger begun
// from the customer list), for the test that kills it in the middle:
//
//     reliability_ledgerbuilder <engine> <program folder>
//
// The engine is "sqlcipher" or "postgresql" (the server the test script started, as for every
// database test). It says "start" before the open, then "opened <version>" or "failed
// <reason>" (exit code 1).
#include "Say.h"
#include "TestDatabase.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        say(QStringLiteral("usage: reliability_ledgerbuilder <engine> <program folder>"));
        return 2;
    }
    say(QStringLiteral("start"));
    Database database;
    if (!database.open(TestDatabase::configuration(args[1]), args[2])) {
        say(QStringLiteral("failed ") + database.openError());
        return 1;
    }
    say(QStringLiteral("opened %1").arg(database.schemaVersion()));
    return 0;
}
