#include "db/migration/LocalMigration.h"

#include "db/Database.h"
#include "db/SchemaUpgrade.h"
#include "db/migration/MigrationCopy.h"
#include "db/migration/ServerConnection.h"
#include "os/Configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString databaseFileName = QStringLiteral("okdata.db");

MigrationResult failure(const QString& message)
{
    MigrationResult result;
    result.message = message;
    return result;
}

struct ServerRows {
    qint64 customers = 0;
    qint64 categories = 0;
    qint64 entries = 0;
};

// Opens the shared database and counts what it holds; nothing, with the reason in *error
// (unreadable when the tables cannot be counted), when either step fails.
std::optional<ServerRows> openAndCount(Database& source, const QString& connectionString,
                                       const QString& unreadable, bool upgraded, QString* error)
{
    if (!serverConnection::open(source, connectionString, OdbcConnection::Tables::Required, error))
        return std::nullopt;
    // A server of an older version gets its ledger first, as any seat of this version gives it;
    // a test of the connection only looks.
    const SchemaUpgrade::Outcome upgrade =
        upgraded ? SchemaUpgrade::run(source)
                 : SchemaUpgrade::Outcome{
                     true, SchemaUpgrade::storedVersion(source).value_or(1), false, {}};
    if (!upgrade.ok) {
        *error = QStringLiteral("共享数据库的结构要先升级（加入账目），但升级没有完成：%1")
                     .arg(upgrade.error);
        return std::nullopt;
    }
    const std::optional<qint64> customers =
        serverConnection::rowsOf(source, QStringLiteral("khxx"));
    const std::optional<qint64> categories = serverConnection::rowsOf(source, QStringLiteral("lb"));
    const std::optional<qint64> entries =
        upgrade.version >= 2 ? source.count(source.statements().countLedgerEntries()) : 0;
    if (!customers || !categories || !entries) {
        *error = unreadable;
        return std::nullopt;
    }
    return ServerRows{*customers, *categories, *entries};
}

} // namespace

QString LocalMigration::keptFileName(const QDateTime& now)
{
    return QStringLiteral("okdata-迁回前-%1.db")
        .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

MigrationResult LocalMigration::testConnection(const QString& connectionString)
{
    Database source;
    QString error;
    const std::optional<ServerRows> rows =
        openAndCount(source, connectionString,
                     QStringLiteral("连接成功，但无法读取共享数据库的数据表。"), false, &error);
    if (!rows)
        return failure(error);
    const auto [customers, categories, entries] = *rows;
    Q_UNUSED(entries);
    MigrationResult result;
    result.succeeded = true;
    result.customers = customers;
    result.categories = categories;
    result.message = QStringLiteral("连接成功：共享数据库中有 %1 个客户、%2 个空间类型。")
                         .arg(customers)
                         .arg(categories);
    return result;
}

MigrationResult LocalMigration::migrate(const QString& connectionString,
                                        const QString& programFolder, const QString& key,
                                        const QDateTime& now, const MigrationProgress& progress)
{
    Database source;
    QString error;
    const std::optional<ServerRows> rows =
        openAndCount(source, connectionString,
                     QStringLiteral("无法读取共享数据库的数据表，没有迁回。"), true, &error);
    if (!rows)
        return failure(error);
    const auto [customers, categories, entries] = *rows;
    const qint64 total = 2 * (customers + categories + entries);

    // The new file is made in a folder of its own beside the old one, so that it can be
    // renamed into place without crossing file systems, and vanishes when anything fails.
    const QDir folder(programFolder);
    QTemporaryDir building(folder.filePath(QStringLiteral("okdata-迁回中-XXXXXX")));
    Configuration local;
    local.engine = QStringLiteral("sqlcipher");
    local.password = key;
    Database target;
    if (!building.isValid() || !target.open(local, building.path()))
        return failure(QStringLiteral("无法在程序目录中建立新的数据库文件：%1")
                           .arg(QDir::toNativeSeparators(programFolder)));

    const MigrationCopy copied = MigrationCopy::run(source, target, total, progress,
                                                    QStringLiteral("无法设置新数据库的编号。"));
    target.close();

    MigrationResult result;
    result.customers = customers;
    result.categories = categories;
    result.entries = entries;
    if (copied.cancelled) {
        result.cancelled = true;
        result.message = QStringLiteral("迁回已取消，本地数据库文件没有改变。");
        return result;
    }
    if (!copied.committed) {
        result.message =
            (copied.failure.isEmpty() ? QStringLiteral("无法保存新的数据库文件。") : copied.failure)
            + QStringLiteral("迁回没有完成，本地数据库文件没有改变。");
        return result;
    }

    const QString file = folder.filePath(databaseFileName);
    const QString kept = folder.filePath(keptFileName(now));
    const bool hadFile = QFile::exists(file);
    if (hadFile && !QFile::rename(file, kept))
        return failure(QStringLiteral("无法把原来的数据库文件改名保留：%1，迁回没有完成。")
                           .arg(QDir::toNativeSeparators(file)));
    if (!QFile::rename(QDir(building.path()).filePath(databaseFileName), file)) {
        if (hadFile)
            QFile::rename(kept, file);
        return failure(QStringLiteral("无法把新的数据库文件放到 %1，迁回没有完成。")
                           .arg(QDir::toNativeSeparators(file)));
    }
    result.succeeded = true;
    result.message = QStringLiteral("迁回完成：%1 个客户、%2 个空间类型、%3 笔账目已复制到本地"
                                    "数据库 %4，核对无误。共享数据库没有改变。")
                         .arg(customers)
                         .arg(categories)
                         .arg(entries)
                         .arg(QDir::toNativeSeparators(file));
    if (hadFile)
        result.message += QStringLiteral("\n原来的本地数据库文件已改名保留为 %1。")
                              .arg(QDir::toNativeSeparators(kept));
    return result;
}
