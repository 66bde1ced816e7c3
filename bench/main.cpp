// Measures the program against the database engine at several list sizes and prints one table:
//     moyuan_bench [--runs R] [--ledger] [N ...]   (default: 5 runs of 10000 100000 1000000)
// --ledger measures only what the ledger costs, on the embedded file (LedgerBench.h): its
// writes, its first building, and exporting it whole (five entries a customer).
// For each N a fresh database is generated (moyuan_generate, beside this program) and measured
// by processes of their own: one per start-up, as a user starts the program, and one for all
// other operations. Each size's peak memory is thus that of the program alone. 导入 of the
// same customers from a CSV file runs in a process of its own at each run, and its line carries
// that process's peak.
// Every size is also measured on PostgreSQL through ODBC: the customers are copied onto a
// throwaway server that the benchmark starts (scripts/throwaway-postgres, as the test command
// does) and the same operations run there, against the driver's fastest block read and psql;
// each size is also migrated there and compared with psql's \copy. MOYUAN_BENCH_ODBC, a psqlODBC
// connection string of an empty database (its tables there or not), names a server to use
// instead.
#include "CustomerGenerator.h"
#include "ImportMeasurement.h"
#include "LedgerBench.h"
#include "Measurement.h"
#include "MigrationBench.h"
#include "Psql.h"
#include "ThrowawayServer.h"

#include "db/Database.h"
#include "db/migration/ServerMigration.h"
#include "os/Configuration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr auto measureOption = "--measure";
constexpr auto startUpOption = "--start-up";
constexpr auto importOption = "--import";
constexpr auto migrationOption = "--migration";
constexpr auto odbcVariable = "MOYUAN_BENCH_ODBC";
const QString serverDatabase = QStringLiteral("moyuan_bench");
constexpr qint64 ledgerEntriesPerCustomer = 5;

// Stopped however the benchmark ends, a failure's exit included.
std::unique_ptr<ThrowawayServer> server;

void fail(const QString& message)
{
    std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(message));
    std::exit(1);
}

// Runs a helper process, passing its error output through; its standard output.
QByteArray runHelper(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(u' ')));
    return process.readAllStandardOutput();
}

QList<Measurement> readMeasurements(const QByteArray& lines)
{
    QList<Measurement> results;
    for (const QString& line : QString::fromUtf8(lines).split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<Measurement> measurement = Measurement::fromLine(line);
        if (!measurement)
            fail(QStringLiteral("unreadable measurement: ") + line);
        results << *measurement;
    }
    return results;
}

Measurement measureImportOf(const QTemporaryDir& base, qint64 customers, int runs);

// One start-up line from its runs, medians of each figure.
Measurement startUpOf(const QList<Measurement>& startUps)
{
    QList<double> program;
    QList<double> engine;
    QList<double> psql;
    QList<double> wall;
    for (const Measurement& m : startUps) {
        program << m.programMs;
        engine << m.engineMs;
        psql << m.psqlMs;
        wall << m.programWallMs;
    }
    Measurement startUp = startUps.value(0);
    startUp.programMs = median(program);
    startUp.engineMs = median(engine);
    startUp.psqlMs = median(psql);
    startUp.programWallMs = median(wall);
    return startUp;
}

// Start-ups, each in a process of its own, then every other operation in one process.
QList<Measurement> measureProgramFolder(const QString& programFolder, const QString& workingFolder,
                                        int runs)
{
    const QString self = QCoreApplication::applicationFilePath();
    QList<Measurement> startUps;
    for (int run = 0; run < runs; ++run)
        startUps << readMeasurements(
            runHelper(self, {QString::fromLatin1(startUpOption), programFolder, workingFolder}));
    QList<Measurement> results =
        readMeasurements(runHelper(self, {QString::fromLatin1(measureOption), programFolder,
                                          workingFolder, QString::number(runs)}));
    // The start-up line carries the highest peak of the start-up processes, the program alone;
    // the others that of the process that ran them all (printing every customer among them).
    Measurement startUp = startUpOf(startUps);
    for (const Measurement& m : std::as_const(startUps))
        startUp.peakKiB = std::max(startUp.peakKiB, m.peakKiB);
    results.prepend(startUp);
    return results;
}

// The size's customers copied onto the server by the program's own migration, and the program
// measured over them through ODBC from a folder of its own; the server's tables are left empty.
QList<Measurement> measureOnServer(const QTemporaryDir& base, const QString& programFolder,
                                   const QString& connection, int runs)
{
    Database source;
    if (!source.open(Configuration::load(programFolder), programFolder))
        fail(source.openError());
    const MigrationResult copied = ServerMigration::migrate(source, connection, {});
    if (!copied.succeeded)
        fail(copied.message);
    source.close();
    // As the server's own autovacuum would shortly after so many new rows; measured before it,
    // the first figures would share the processors with it.
    if (!Psql(connection).run({QStringLiteral("VACUUM ANALYZE")}, false))
        fail(QStringLiteral("the server's tables could not be vacuumed"));
    const QString serverFolder = QDir(base.path()).filePath(QStringLiteral("server"));
    const QString settings = Configuration::settingsFile(programFolder);
    if (!QDir().mkpath(serverFolder)
        || (QFile::exists(settings)
            && !QFile::copy(settings, Configuration::settingsFile(serverFolder)))
        || !Configuration::switchEngine(serverFolder, Configuration::odbcEngine(), connection))
        fail(QStringLiteral("no program folder for the server"));
    const QList<Measurement> results = measureProgramFolder(
        serverFolder, QDir(base.path()).filePath(QStringLiteral("dtcser-server")), runs);
    // The measured adds wrote ledger entries too; the migration measured next wants every table
    // it fills empty.
    if (!Psql(connection)
             .run({QStringLiteral("delete from khxx"), QStringLiteral("delete from lb"),
                   QStringLiteral("delete from ledger_entries"),
                   QStringLiteral("delete from sent_reminders")}))
        fail(QStringLiteral("the server's tables could not be emptied"));
    return results;
}

QList<Measurement> measureSize(qint64 customers, int runs, const QString& serverConnection)
{
    QTemporaryDir base;
    if (!base.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QString programFolder = QDir(base.path()).filePath(QStringLiteral("program"));
    const QString here = QCoreApplication::applicationDirPath();

    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "generating %lld customers... ", customers);
    // Five ledger entries a customer, for the statistics from the ledger.
    runHelper(QDir(here).filePath(QStringLiteral("moyuan_generate")),
              {QStringLiteral("--ledger"), QString::number(customers * ledgerEntriesPerCustomer),
               programFolder, QString::number(customers)});
    std::fprintf(stderr, "%.1f s; measuring %d runs... ", double(timer.elapsed()) / 1000, runs);
    timer.restart();
    const QString self = QCoreApplication::applicationFilePath();
    QList<Measurement> results = measureProgramFolder(
        programFolder, QDir(base.path()).filePath(QStringLiteral("dtcser")), runs);
    std::fprintf(stderr, "%.1f s\n", double(timer.elapsed()) / 1000);
    if (!serverConnection.isEmpty()) {
        timer.restart();
        std::fprintf(stderr, "migrating and measuring on PostgreSQL... ");
        results << readMeasurements(runHelper(
            self, {QString::fromLatin1(migrationOption), programFolder, QString::number(runs)}));
        results << measureOnServer(base, programFolder, serverConnection, runs);
        std::fprintf(stderr, "%.1f s\n", double(timer.elapsed()) / 1000);
    }

    timer.restart();
    std::fprintf(stderr, "importing %lld customers from CSV... ", customers);
    results << measureImportOf(base, customers, runs);
    std::fprintf(stderr, "%.1f s\n", double(timer.elapsed()) / 1000);
    return results;
}

// 导入 of a CSV file of the size's customers into a fresh database, program and engine taking
// turns, each run in folders of its own.
Measurement measureImportOf(const QTemporaryDir& base, qint64 customers, int runs)
{
    const QString csv = QDir(base.path()).filePath(QStringLiteral("客户.csv"));
    QString error;
    if (!writeCustomerCsv(csv, customers, &error))
        fail(error);
    const QString self = QCoreApplication::applicationFilePath();
    EngineImport engine;
    Measurement result{QStringLiteral("import from CSV ÷ the engine inserting the same rows in one "
                                      "transaction, one prepared insert"),
                       customers,
                       0,
                       0,
                       0,
                       -1,
                       0};
    QList<double> program;
    QList<double> engineTimes;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir programFolder(QDir(base.path()).filePath(QStringLiteral("import-XXXXXX")));
        const QList<Measurement> lines = readMeasurements(
            runHelper(self, {QString::fromLatin1(importOption), csv, programFolder.path()}));
        if (lines.size() != 1)
            fail(QStringLiteral("the import printed %1 lines").arg(lines.size()));
        const Measurement& imported = lines.first();
        if (imported.customers != customers)
            fail(QStringLiteral("the import read %1 rows").arg(imported.customers));
        program << imported.programMs;
        result.rows = imported.rows;
        result.peakKiB = std::max(result.peakKiB, imported.peakKiB);
        const QString password = Configuration::load(programFolder.path()).password;
        if (run == 0
            && (!engine.load(QDir(programFolder.path()).filePath(QStringLiteral("okdata.db")),
                             password)
                || engine.customers() != imported.rows))
            fail(QStringLiteral("the imported customers cannot be read back"));

        QTemporaryDir engineFolder(QDir(base.path()).filePath(QStringLiteral("engine-XXXXXX")));
        const double milliseconds = engine.insertInto(engineFolder.path(), password);
        if (milliseconds < 0)
            fail(QStringLiteral("the engine's insert failed"));
        engineTimes << milliseconds;
    }
    result.programMs = median(program);
    result.engineMs = median(engineTimes);
    return result;
}

void printTable(const QList<Measurement>& results)
{
    const QLocale numbers(QLocale::English);
    std::printf("Embedded rows: processor ms of the measuring process. PostgreSQL rows: wall ms, "
                "the server's work included; their engine is the ODBC driver's block read (bound "
                "arrays of 1,000 rows) of the same statements.\n\n");
    std::printf("| database | operation | N | rows | program ms | engine ms | program ÷ engine | "
                "psql ms | progress repaints | peak RSS MiB |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const auto figure = [](double milliseconds) {
        return milliseconds > 0 ? QString::number(milliseconds, 'f', 1) : QString();
    };
    for (const Measurement& m : results) {
        // A figure without an engine counterpart (a pause of the window) gets no ratio.
        const bool compared = m.engineMs > 0;
        std::printf("| %s | %s | %s | %s | %.1f | %s | %s | %s | %s | %.0f |\n",
                    qPrintable(m.database), m.operation.toUtf8().constData(),
                    qPrintable(numbers.toString(m.customers)), qPrintable(numbers.toString(m.rows)),
                    m.programMs, qPrintable(figure(m.engineMs)),
                    compared ? qPrintable(QString::number(m.programMs / m.engineMs, 'f', 2)) : "",
                    qPrintable(figure(m.psqlMs)),
                    m.repaints < 0 ? "" : qPrintable(QString::number(m.repaints)),
                    double(m.peakKiB) / 1024);
    }
    // Start-up should grow no faster than the list: compare each size with the previous one.
    QHash<QString, const Measurement*> previous;
    QHash<qint64, const Measurement*> embedded;
    for (const Measurement& m : results) {
        if (m.operation != startUpOperation)
            continue;
        if (const Measurement* before = previous.value(m.database))
            std::printf("\n%s start-up at %s ÷ start-up at %s: %.2f (list %.0f× longer)\n",
                        qPrintable(m.database), qPrintable(numbers.toString(m.customers)),
                        qPrintable(numbers.toString(before->customers)),
                        m.programMs / before->programMs,
                        double(m.customers) / double(before->customers));
        previous.insert(m.database, &m);
        if (m.database == Measurement::embeddedDatabase)
            embedded.insert(m.customers, &m);
        else if (const Measurement* local = embedded.value(m.customers))
            std::printf("\nPostgreSQL start-up at %s ÷ embedded start-up at %s, wall: %.1f ms ÷ "
                        "%.1f ms = %.2f\n",
                        qPrintable(numbers.toString(m.customers)),
                        qPrintable(numbers.toString(m.customers)), m.programWallMs,
                        local->programWallMs, m.programWallMs / local->programWallMs);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const bool measuring =
        arguments.value(1) == QLatin1String(measureOption) && arguments.size() == 5;
    const bool startingUp =
        arguments.value(1) == QLatin1String(startUpOption) && arguments.size() == 4;
    if (arguments.value(1) == QLatin1String(importOption) && arguments.size() == 4) {
        QCoreApplication app(argc, argv);
        return measureImport(arguments[2], arguments[3]);
    }
    if (measuring || startingUp) {
        // The program's window needs a screen; measuring runs without one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return measuring ? measureFolder(arguments[2], arguments[3], arguments[4].toInt())
                         : measureStartUp(arguments[2], arguments[3]);
    }

    QCoreApplication app(argc, argv);
    if (arguments.value(1) == QLatin1String(migrationOption) && arguments.size() == 4)
        return measureMigration(arguments[2], qEnvironmentVariable(odbcVariable),
                                arguments[3].toInt());
    int runs = 5;
    bool ledgerOnly = false;
    QList<qint64> sizes;
    for (int i = 1; i < arguments.size(); ++i) {
        bool ok = false;
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = arguments[++i].toInt(&ok);
        else if (arguments[i] == QLatin1String("--ledger"))
            ok = ledgerOnly = true;
        else
            sizes << arguments[i].toLongLong(&ok);
        if (!ok || runs < 1 || (!sizes.isEmpty() && sizes.last() < 0))
            fail(QStringLiteral("usage: moyuan_bench [--runs R] [--ledger] [N ...]"));
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    if (ledgerOnly) {
        QList<Measurement> results;
        for (const qint64 customers : sizes) {
            QTemporaryDir base;
            const QString programFolder = QDir(base.path()).filePath(QStringLiteral("program"));
            runHelper(QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("moyuan_generate")),
                      {programFolder, QString::number(customers)});
            results << measureLedger(programFolder, runs);
            // The export of the whole ledger, over the entries of five years of such a list.
            const QString withEntries = QDir(base.path()).filePath(QStringLiteral("entries"));
            runHelper(QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("moyuan_generate")),
                      {QStringLiteral("--ledger"),
                       QString::number(customers * ledgerEntriesPerCustomer), withEntries,
                       QString::number(customers)});
            results << measureLedgerExport(withEntries, runs);
        }
        printTable(results);
        return 0;
    }

    // The server for the PostgreSQL rows: the one named, or one of the benchmark's own.
    QString serverConnection = qEnvironmentVariable(odbcVariable);
    if (serverConnection.isEmpty()) {
        server = std::make_unique<ThrowawayServer>();
        if (!server->isRunning())
            fail(server->error());
        if (!Psql(server->connection(QStringLiteral("postgres")))
                 .run({QStringLiteral("create database ") + serverDatabase}, false))
            fail(QStringLiteral("no database on the throwaway server"));
        serverConnection = server->connection(serverDatabase);
        if (!Psql(serverConnection)
                 .run({QStringLiteral("\\i " MOYUAN_SOURCE_DIR "/db/schema/postgresql.sql")}))
            fail(QStringLiteral("the throwaway server's tables could not be made"));
        // The migration's measuring process finds it there.
        qputenv(odbcVariable, serverConnection.toUtf8());
    }

    QList<Measurement> results;
    for (const qint64 customers : sizes)
        results << measureSize(customers, runs, serverConnection);
    printTable(results);
    server.reset();
    return 0;
}
