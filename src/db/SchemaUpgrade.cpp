#include "db/SchemaUpgrade.h"

#include "db/Database.h"
#include "db/ServerSchema.h"
#include "db/ledger/LedgerBackfill.h"
#include "db/sqlcipher/FileSchema.h"

namespace {

bool isVersioned(Dialect dialect)
{
    return dialect == Dialect::Sqlite || dialect == Dialect::PostgreSql;
}

QStringList tableStatements(Dialect dialect, const QString& table)
{
    return dialect == Dialect::PostgreSql ? serverSchemaStatements(table)
                                          : FileSchema::statementsOf({table});
}

bool makeStep(Database& database, const SchemaStep& step, const SchemaProgress& progress)
{
    for (const QString& table : step.tables)
        for (const QString& statement : tableStatements(database.dialect(), table))
            if (!database.execute({statement, {}}))
                return false;
    // What fills the new tables from what an older database already holds, inside the
    // upgrade's transaction: false undoes the whole upgrade.
    if (step.version == 2) // the ledger: one purchase for every customer on the list
        return LedgerBackfill::run(database, progress);
    return true;
}

} // namespace

std::optional<int> SchemaUpgrade::storedVersion(Database& database)
{
    if (!isVersioned(database.dialect()))
        return 1;
    const Statements& statements = database.statements();
    const std::optional<qint64> tables =
        database.count(statements.countTablesNamed(schemaVersionTable()));
    if (!tables)
        return std::nullopt;
    if (*tables == 0)
        return 1;
    const std::optional<qint64> version = database.count(statements.selectSchemaVersion());
    if (!version)
        return std::nullopt;
    // A table without its row (made by hand, say) holds the tables of its first version.
    return int(qMax<qint64>(*version, 2));
}

SchemaUpgrade::Outcome SchemaUpgrade::run(Database& database, const SchemaProgress& progress)
{
    Outcome outcome;
    if (!isVersioned(database.dialect())) {
        outcome.ok = true;
        outcome.version = 1;
        return outcome;
    }
    const QString unreadable = QStringLiteral("无法读取数据库结构的版本。");
    // Read first without a lock: the common case, an up-to-date database, takes no write lock
    // and waits for no other seat.
    std::optional<int> version = storedVersion(database);
    if (!version) {
        outcome.error = unreadable;
        return outcome;
    }
    if (*version >= currentSchemaVersion()) {
        outcome.ok = true;
        outcome.version = *version;
        return outcome;
    }
    const bool committed = database.inTransaction([&] {
        if (database.dialect() == Dialect::PostgreSql) {
            if (!database.execute(database.statements().lockSchemaForUpgrade())) {
                outcome.error = QStringLiteral("无法取得升级数据库结构所需的锁。");
                return false;
            }
        }
        // Another seat may have been first while this one waited for the lock.
        version = storedVersion(database);
        if (!version) {
            outcome.error = unreadable;
            return false;
        }
        outcome.version = *version;
        if (*version >= currentSchemaVersion())
            return true;
        for (const SchemaStep& step : schemaSteps()) {
            if (step.version <= *version)
                continue;
            if (!makeStep(database, step, progress)) {
                outcome.error =
                    QStringLiteral("无法在数据库中建立第 %1 版的数据表。").arg(step.version);
                return false;
            }
        }
        if (!database.execute(database.statements().deleteSchemaVersion())
            || !database.execute(
                database.statements().insertSchemaVersion(currentSchemaVersion()))) {
            outcome.error = QStringLiteral("无法记录数据库结构的版本。");
            return false;
        }
        outcome.upgraded = true;
        outcome.version = currentSchemaVersion();
        return true;
    });
    if (!committed) {
        if (outcome.error.isEmpty())
            outcome.error = QStringLiteral("无法保存升级后的数据库结构。");
        outcome.upgraded = false;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}
