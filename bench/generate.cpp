// Writes a customer database for trying the program out or measuring it:
//     moyuan_generate <program folder> <customers> [seed]
#include "CustomerGenerator.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool countOk = false;
    bool seedOk = true;
    const qint64 customers = arguments.value(2).toLongLong(&countOk);
    const quint32 seed =
        arguments.size() > 3 ? arguments[3].toUInt(&seedOk) : CustomerGenerator::defaultSeed;
    if (arguments.size() < 3 || arguments.size() > 4 || !countOk || customers < 0 || !seedOk) {
        std::fprintf(stderr, "usage: moyuan_generate <program folder> <customers> [seed]\n");
        return 2;
    }
    const QString folder = arguments[1];
    QString error;
    if (!QDir().mkpath(folder) || !writeCustomerDatabase(folder, customers, &error, seed)) {
        std::fprintf(stderr, "moyuan_generate: %s\n",
                     qPrintable(error.isEmpty() ? "cannot create " + folder : error));
        return 1;
    }
    return 0;
}
