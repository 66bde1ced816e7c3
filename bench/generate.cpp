// Writes a customer database for trying the program out or measuring it:
//     moyuan_generate [--ledger N] <program folder> <customers> [seed]
// With --ledger the customers' ledger comes too: their history (N = 0), or exactly N entries.
#include "CustomerGenerator.h"
#include "LedgerGenerator.h"

#include "db/Database.h"
#include "os/Configuration.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    bool ledgerOk = true;
    qint64 entries = -1;
    if (arguments.value(1) == QLatin1String("--ledger")) {
        entries = arguments.value(2).toLongLong(&ledgerOk);
        ledgerOk = ledgerOk && entries >= 0;
        arguments.remove(1, 2);
    }
    bool countOk = false;
    bool seedOk = true;
    const qint64 customers = arguments.value(2).toLongLong(&countOk);
    const quint32 seed =
        arguments.size() > 3 ? arguments[3].toUInt(&seedOk) : CustomerGenerator::defaultSeed;
    if (arguments.size() < 3 || arguments.size() > 4 || !countOk || customers < 0 || !seedOk
        || !ledgerOk) {
        std::fprintf(stderr,
                     "usage: moyuan_generate [--ledger N] <program folder> <customers> [seed]\n");
        return 2;
    }
    const QString folder = arguments[1];
    QString error;
    if (!QDir().mkpath(folder) || !writeCustomerDatabase(folder, customers, &error, seed)) {
        std::fprintf(stderr, "moyuan_generate: %s\n",
                     qPrintable(error.isEmpty() ? "cannot create " + folder : error));
        return 1;
    }
    if (entries >= 0) {
        Database database;
        if (!database.open(Configuration::load(folder), folder)
            || !writeLedgerEntries(database, entries, QDate::currentDate(), &error)) {
            std::fprintf(stderr, "moyuan_generate: %s\n",
                         qPrintable(error.isEmpty() ? database.openError() : error));
            return 1;
        }
    }
    return 0;
}
