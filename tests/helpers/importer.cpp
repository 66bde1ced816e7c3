// Imports a CSV file into the program folder's database in a process of its own, for the test
// that kills it in the middle of an import and the one that holds it to a memory limit:
//
//     reliability_importer <program folder> <CSV file> [<most MiB of data>]
//
// Says "start" once the database is open and the import begins, and "imported <customers>" once
// it was committed. A failed import prints "failed <reason>" and ends with exit code 1.
#include "Say.h"

#include "db/Database.h"
#include "db/transfer/CsvSource.h"
#include "db/transfer/CustomerImport.h"
#include "os/Configuration.h"

#include <QCoreApplication>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        say(QStringLiteral(
            "usage: reliability_importer <program folder> <CSV file> [<most MiB of data>]"));
        return 2;
    }
    if (args.size() == 4) {
        // The heap and every private mapping count against RLIMIT_DATA: an allocation beyond it
        // fails, and the process ends on it as it would on a computer out of memory.
        const rlim_t bytes = args[3].toULongLong() << 20;
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_DATA, &limit) != 0) {
            say(QStringLiteral("failed setrlimit"));
            return 1;
        }
    }
    Database database;
    if (!database.open(Configuration::load(args[1]), args[1])) {
        say(QStringLiteral("failed ") + database.openError());
        return 1;
    }
    CsvSource source(args[2]);
    if (!source.open()) {
        say(QStringLiteral("failed ") + source.error());
        return 1;
    }
    say(QStringLiteral("start"));
    CustomerImport import(database, source, ImportMapping::fromHeader(source.header()), {},
                          QDate(2026, 5, 4));
    const CustomerImport::Outcome outcome = import.run([](int) { return true; });
    if (outcome.result != CustomerImport::Result::Imported) {
        say(QStringLiteral("failed ") + outcome.error);
        return 1;
    }
    say(QStringLiteral("imported %1").arg(outcome.report.imported));
    return 0;
}
