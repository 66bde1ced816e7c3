#include "db/migration/ServerMigration.h"

#include "db/Database.h"
#include "db/SchemaSteps.h"
#include "db/ServerSchema.h"
#include "db/migration/MigrationCopy.h"
#include "db/migration/ServerConnection.h"

namespace {

struct Target {
    Database database;
    QStringList missingTables;
};

MigrationResult serverFailure(const QString& message)
{
    MigrationResult result;
    result.message = message;
    return result;
}

// Opens the server and looks at its tables: nullopt (with the reason in *error) when it cannot
// be a target.
bool openTarget(Target& target, const QString& connectionString, QString* error)
{
    if (!serverConnection::open(target.database, connectionString,
                                OdbcConnection::Tables::MayBeMissing, error))
        return false;
    if (target.database.dialect() != Dialect::PostgreSql) {
        *error = QStringLiteral("这个连接通向的不是 PostgreSQL 数据库：共享数据库须是 PostgreSQL，"
                                "并通过 psqlODBC 连接。");
        return false;
    }
    QStringList filled;
    // The version's own table, which nothing copies into: made when missing, written at the end.
    const std::optional<qint64> version =
        target.database.count(target.database.statements().countTablesNamed(schemaVersionTable()));
    if (!version) {
        *error = QStringLiteral("无法读取目标数据库的数据表。");
        return false;
    }
    if (*version == 0)
        target.missingTables.append(schemaVersionTable());
    for (const MigratedTable& table : migratedTables()) {
        const std::optional<qint64> rows = serverConnection::rowsOf(target.database, table.name);
        if (!rows)
            target.missingTables.append(table.name);
        else if (*rows > 0)
            filled.append(QStringLiteral("数据表 %1 已有 %2 行").arg(table.name).arg(*rows));
    }
    if (!filled.isEmpty()) {
        *error = QStringLiteral("目标数据库不是空的（%1）：只能迁移到空的数据库，"
                                "以免两份客户资料混在一起。")
                     .arg(filled.join(QStringLiteral("，")));
        return false;
    }
    return true;
}

// Makes the tables the server lacks and records the version they are of: the server is then
// what a seat of this version would have made, and is not brought up to date again.
bool makeMissingTables(Database& target, const QStringList& missing)
{
    for (const QString& table : missing) {
        for (const QString& statement : serverSchemaStatements(table)) {
            if (!target.execute({statement, {}}))
                return false;
        }
    }
    return target.execute(target.statements().deleteSchemaVersion())
           && target.execute(target.statements().insertSchemaVersion(currentSchemaVersion()));
}

} // namespace

MigrationResult ServerMigration::testConnection(const QString& connectionString)
{
    Target target;
    QString error;
    if (!openTarget(target, connectionString, &error))
        return serverFailure(error);
    MigrationResult result;
    result.succeeded = true;
    result.message = target.missingTables.isEmpty()
                         ? QStringLiteral("连接成功：数据表是空的，可以开始迁移。")
                         : QStringLiteral("连接成功：数据库中还没有数据表 %1，迁移时会建立。")
                               .arg(target.missingTables.join(QStringLiteral("、")));
    return result;
}

MigrationResult ServerMigration::migrate(Database& source, const QString& connectionString,
                                         const MigrationProgress& progress)
{
    Target target;
    QString error;
    if (!openTarget(target, connectionString, &error))
        return serverFailure(error);
    const std::optional<qint64> categories = source.count(source.statements().countCategories());
    const std::optional<qint64> customers = source.count(source.statements().countCustomers());
    const std::optional<qint64> entries = source.count(source.statements().countLedgerEntries());
    if (!categories || !customers || !entries)
        return serverFailure(QStringLiteral("无法读取本地数据库，没有迁移。"));
    // Every row is written once and read back once.
    const qint64 total = 2 * (*categories + *customers + *entries);

    const MigrationCopy copied = MigrationCopy::run(
        source, target.database, total, progress, QStringLiteral("无法设置目标数据库的编号序列。"),
        [&](QString& failure) {
            if (makeMissingTables(target.database, target.missingTables))
                return true;
            failure = QStringLiteral("无法在目标数据库中建立数据表，请确认该用户有建表的权限。");
            return false;
        });

    MigrationResult result;
    result.categories = *categories;
    result.customers = *customers;
    result.entries = *entries;
    if (copied.cancelled) {
        result.cancelled = true;
        result.message = QStringLiteral("迁移已取消，共享数据库保持原样。");
        return result;
    }
    if (!copied.committed) {
        result.message =
            (copied.failure.isEmpty() ? QStringLiteral("无法保存到目标数据库。") : copied.failure)
            + QStringLiteral("迁移没有完成，共享数据库保持原样，本地数据库也没有改变。");
        return result;
    }
    result.succeeded = true;
    result.message = QStringLiteral("迁移完成：%1 个客户、%2 个空间类型、%3 笔账目已复制到共享"
                                    "数据库，核对无误。本地数据库没有改变。")
                         .arg(*customers)
                         .arg(*categories)
                         .arg(*entries);
    const QStringList& unreadable = copied.unreadableDays;
    if (!unreadable.isEmpty())
        result.message += QStringLiteral("\n\n其中 %1 个日期本地无法识别，在共享数据库中为空：\n%2")
                              .arg(unreadable.size())
                              .arg(QStringList(unreadable.mid(0, 10)).join(u'\n'));
    return result;
}
