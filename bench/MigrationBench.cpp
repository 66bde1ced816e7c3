#include "MigrationBench.h"

#include "Measurement.h"

#include "db/Database.h"
#include "db/migration/ServerMigration.h"
#include "os/Configuration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

const QString migrationOperation = QStringLiteral("migration to PostgreSQL (÷ psql \\copy)");

namespace {

// The psql arguments and password for the server of a psqlODBC connection string.
struct PsqlTarget {
    QStringList arguments;
    QString password;
};

PsqlTarget psqlTarget(const QString& connection)
{
    PsqlTarget target;
    target.arguments = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                        QStringLiteral("ON_ERROR_STOP=1")};
    for (const QString& part : connection.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        const QString key = part.left(equals).trimmed().toLower();
        QString value = part.mid(equals + 1).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}'))
            value = value.mid(1, value.size() - 2);
        const std::pair<const char*, const char*> options[] = {
            {"server", "-h"}, {"port", "-p"}, {"database", "-d"}, {"uid", "-U"}};
        for (const auto& [name, option] : options) {
            if (key == QLatin1String(name))
                target.arguments << QString::fromLatin1(option) << value;
        }
        if (key == QLatin1String("pwd") || key == QLatin1String("password"))
            target.password = value;
    }
    return target;
}

bool runPsql(const PsqlTarget& target, const QStringList& commands)
{
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), target.password);
    psql.setProcessEnvironment(environment);
    psql.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments = target.arguments;
    // One transaction, as the migration is.
    arguments << QStringLiteral("-1");
    for (const QString& command : commands)
        arguments << QStringLiteral("-c") << command;
    psql.start(QStringLiteral("psql"), arguments);
    return psql.waitForFinished(-1) && psql.exitStatus() == QProcess::NormalExit
           && psql.exitCode() == 0;
}

const QStringList emptyTables = {QStringLiteral("delete from khxx"),
                                 QStringLiteral("delete from lb")};

} // namespace

int measureMigration(const QString& programFolder, const QString& connection, int runs)
{
    Database source;
    if (!source.open(Configuration::load(programFolder), programFolder)) {
        std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(source.openError()));
        return 1;
    }
    const PsqlTarget target = psqlTarget(connection);
    QTemporaryDir files;
    const QString customersFile = QDir(files.path()).filePath(QStringLiteral("khxx.csv"));
    const QString categoriesFile = QDir(files.path()).filePath(QStringLiteral("lb.csv"));
    const QString columns = QStringLiteral("bh, xm, dh, qq, yx, ym, fl, bz, gmrq, dd, cb, lr");

    QList<double> program;
    QList<double> engine;
    qint64 customers = 0;
    for (int run = 0; run < runs; ++run) {
        if (!runPsql(target, emptyTables))
            return 1;
        QElapsedTimer timer;
        timer.start();
        const MigrationResult result = ServerMigration::migrate(source, connection, {});
        program << double(timer.nsecsElapsed()) / 1e6;
        if (!result.succeeded) {
            std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(result.message));
            return 1;
        }
        customers = result.customers;
        // psql gets exactly the rows the migration wrote, taken from the server itself.
        if (run == 0
            && !runPsql(
                target,
                {QStringLiteral("\\copy lb (bh, fl) to '%1' with (format csv)").arg(categoriesFile),
                 QStringLiteral("\\copy khxx (%1) to '%2' with (format csv)")
                     .arg(columns, customersFile)}))
            return 1;
        if (!runPsql(target, emptyTables))
            return 1;
        timer.restart();
        const bool copied = runPsql(
            target,
            {QStringLiteral("\\copy lb (bh, fl) from '%1' with (format csv)").arg(categoriesFile),
             QStringLiteral("\\copy khxx (%1) from '%2' with (format csv)")
                 .arg(columns, customersFile)});
        engine << double(timer.nsecsElapsed()) / 1e6;
        if (!copied)
            return 1;
    }
    if (!runPsql(target, emptyTables))
        return 1;

    Measurement measurement;
    measurement.operation = migrationOperation;
    measurement.customers = customers;
    measurement.rows = customers;
    measurement.programMs = median(program);
    measurement.engineMs = median(engine);
    std::printf("%s\n", measurement.toLine().toUtf8().constData());
    return 0;
}
