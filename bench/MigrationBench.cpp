/*
 * Times a migration of the program's database onto a PostgreSQL server against a bulk copy of the
 * same rows by psql. Each round empties the target tables, migrates under a timer, empties them
 * again and times psql loading CSV files. The first round writes those files from what the
 * migration stored, and later rounds reuse them. The medians of both lists become one printed
 * line; a failing step ends the run with exit code 1 and prints no line.
 */
#include "MigrationBench.h"

#include "Measurement.h"
#include "Psql.h"

#include "db/Database.h"
#include "db/migration/ServerMigration.h"
#include "os/Configuration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// The header's extern declaration, included above, gives this constant external linkage; a
// namespace-scope const is otherwise local to its file.
const QString migrationOperation = QStringLiteral("migration to PostgreSQL (÷ psql \\copy)");

namespace {

// Every table a migration fills, which it refuses to fill when they are not empty.
const QStringList emptyTables = {
    QStringLiteral("delete from khxx"), QStringLiteral("delete from lb"),
    QStringLiteral("delete from ledger_entries"), QStringLiteral("delete from sent_reminders")};

} // namespace

int measureMigration(const QString& programFolder, const QString& connection, int runs)
{
    Database source;
    if (!source.open(Configuration::load(programFolder), programFolder)) {
        std::fprintf(stderr, "moyuan_bench: %s\n", qPrintable(source.openError()));
        return 1;
    }
    const Psql psql(connection);
    // The CSV files live here and vanish with the directory when the function returns, on the
    // failure paths too.
    QTemporaryDir files;
    const QString customersFile = QDir(files.path()).filePath(QStringLiteral("khxx.csv"));
    const QString categoriesFile = QDir(files.path()).filePath(QStringLiteral("lb.csv"));
    const QString entriesFile = QDir(files.path()).filePath(QStringLiteral("ledger_entries.csv"));
    // The CSV files carry no header, so values map to columns by position alone. Using one list
    // for both export and import keeps the order the same.
    const QString columns = QStringLiteral("bh, xm, dh, qq, yx, ym, fl, bz, gmrq, dd, cb, lr");
    // The migration copies the ledger too, so psql copies it as well.
    const QString entryColumns = QStringLiteral(
        "entry_number, customer_number, kind, received_on, amount_cents, cost_cents, period_from, "
        "period_to, space_type, host_name, domain, note, from_customer_list, voided_at, "
        "void_reason, voided_by, written_by, written_at");

    QList<double> program;
    QList<double> engine;
    qint64 customers = 0;
    for (int run = 0; run < runs; ++run) {
        if (!psql.run(emptyTables))
            return 1;
        // The timer starts after the tables are emptied, so the deletes are not part of the
        // figure.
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
            && !psql.run(
                {QStringLiteral("\\copy lb (bh, fl) to '%1' with (format csv)").arg(categoriesFile),
                 QStringLiteral("\\copy khxx (%1) to '%2' with (format csv)")
                     .arg(columns, customersFile),
                 QStringLiteral("\\copy ledger_entries (%1) to '%2' with (format csv)")
                     .arg(entryColumns, entriesFile)}))
            return 1;
        // The migrated rows must go before psql loads the same ones, and this too stays outside
        // the timed part.
        if (!psql.run(emptyTables))
            return 1;
        timer.restart();
        const bool copied = psql.run(
            {QStringLiteral("\\copy lb (bh, fl) from '%1' with (format csv)").arg(categoriesFile),
             QStringLiteral("\\copy khxx (%1) from '%2' with (format csv)")
                 .arg(columns, customersFile),
             QStringLiteral("\\copy ledger_entries (%1) from '%2' with (format csv)")
                 .arg(entryColumns, entriesFile)});
        engine << double(timer.nsecsElapsed()) / 1e6;
        if (!copied)
            return 1;
    }
    if (!psql.run(emptyTables))
        return 1;

    Measurement measurement;
    measurement.operation = migrationOperation;
    measurement.database = Measurement::serverDatabase;
    measurement.customers = customers;
    // Rows counts customers only; the ledger entries are copied and timed but not counted.
    measurement.rows = customers;
    measurement.programMs = median(program);
    measurement.engineMs = median(engine);
    std::printf("%s\n", measurement.toLine().toUtf8().constData());
    return 0;
}
