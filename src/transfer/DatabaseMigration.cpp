#include "transfer/DatabaseMigration.h"

#include "common/Dialogs.h"
#include "db/Database.h"
#include "db/migration/LocalMigration.h"
#include "db/migration/ServerMigration.h"
#include "os/Clock.h"
#include "os/Configuration.h"
#include "transfer/MigrationDialog.h"

#include <QAction>
#include <QDir>

namespace {

const QString toServerTitle = QStringLiteral("迁移到共享数据库");
const QString toLocalTitle = QStringLiteral("迁回本地数据库");

} // namespace

DatabaseMigration::DatabaseMigration(Database& database, Dialogs& dialogs, Clock& clock,
                                     NewFileKey newFileKey, const Configuration& configuration,
                                     const QString& programFolder, QWidget* window)
    : m_database(database), m_dialogs(dialogs), m_clock(clock), m_newFileKey(std::move(newFileKey)),
      m_configuration(configuration), m_programFolder(programFolder), m_window(window)
{
}

void DatabaseMigration::offerCommands(QAction* toServer, QAction* toLocal,
                                      const Configuration& configuration)
{
    const bool local = configuration.engine == Configuration::sqlCipherEngine();
    const bool shared = configuration.engine == Configuration::odbcEngine();
    toServer->setEnabled(local);
    if (!local)
        toServer->setToolTip(
            QStringLiteral("本程序现在用的不是本地数据库，没有可以迁移的本地资料"));
    toLocal->setEnabled(shared);
    if (!shared)
        toLocal->setToolTip(QStringLiteral("本程序现在用的不是共享数据库，不需要迁回"));
}

void DatabaseMigration::migrateToServer()
{
    if (m_database.embeddedFile().isEmpty())
        return m_dialogs.information(
            QStringLiteral("本程序现在用的不是本地数据库，没有可以迁移的本地资料。"));
    auto* dialog = new MigrationDialog(
        {.title = toServerTitle,
         .explanation = QStringLiteral(
             "把本地数据库中的全部客户和空间类型（连同编号）复制到一个空的 PostgreSQL 数据库，"
             "让几台电脑共用一份客户资料。复制后逐项核对；本地数据库不会改变。"),
         .test = &ServerMigration::testConnection,
         .run =
             [this](const QString& connection, const MigrationDialog::Progress& progress) {
                 return ServerMigration::migrate(m_database, connection, progress);
             }},
        QString(), m_window);
    connect(dialog, &MigrationDialog::migrated, this, &DatabaseMigration::offerServerSwitch);
    show(dialog);
}

void DatabaseMigration::migrateToLocal()
{
    // The file the window works on cannot be replaced under it.
    if (!m_database.embeddedFile().isEmpty())
        return m_dialogs.information(
            QStringLiteral("本程序现在用的就是本地数据库 okdata.db，不需要迁回。"));
    // The new file takes the key the program will try first when it opens it, and never the
    // key every copy of the program holds.
    const std::optional<QString> key =
        m_newFileKey(QDir(m_programFolder).filePath(QStringLiteral("okdata.db")));
    if (!key)
        return;
    auto* dialog = new MigrationDialog(
        {.title = toLocalTitle,
         .explanation = QStringLiteral(
             "把共享数据库中的全部客户和空间类型（连同编号）复制到程序目录中一个新的本地数据库 "
             "okdata.db。已有的 okdata.db 不会被覆盖，而是改名保留。共享数据库不会改变。"),
         .test = &LocalMigration::testConnection,
         .run =
             [this, key = *key](const QString& connection,
                                const MigrationDialog::Progress& progress) {
                 return LocalMigration::migrate(connection, m_programFolder, key, m_clock.now(),
                                                progress);
             }},
        m_configuration.connection, m_window);
    connect(dialog, &MigrationDialog::migrated, this, &DatabaseMigration::offerLocalSwitch);
    show(dialog);
}

void DatabaseMigration::show(MigrationDialog* dialog)
{
    if (m_dialog)
        m_dialog->close();
    m_dialog = dialog;
    dialog->show();
}

void DatabaseMigration::offerServerSwitch(const QString& connection)
{
    if (!m_dialogs.question(toServerTitle,
                            QStringLiteral("要让本程序从下次启动起使用这个共享数据库吗？\n"
                                           "（set.ini 中的“引擎”将改为 odbc，“连接”改为刚才的"
                                           "连接字符串）")))
        return;
    if (!Configuration::switchEngine(m_programFolder, Configuration::odbcEngine(), connection))
        return m_dialogs.error(
            QStringLiteral("无法写入设置文件：%1")
                .arg(QDir::toNativeSeparators(Configuration::settingsFile(m_programFolder))));
    m_dialogs.information(
        QStringLiteral("设置已保存。请重新启动本程序，之后使用的就是共享数据库。"));
}

void DatabaseMigration::offerLocalSwitch()
{
    if (!m_dialogs.question(toLocalTitle,
                            QStringLiteral("要让本程序从下次启动起使用新的本地数据库吗？\n"
                                           "（set.ini 中的“引擎”将改为 sqlcipher）")))
        return;
    if (!Configuration::switchEngine(m_programFolder, Configuration::sqlCipherEngine()))
        return m_dialogs.error(
            QStringLiteral("无法写入设置文件：%1")
                .arg(QDir::toNativeSeparators(Configuration::settingsFile(m_programFolder))));
    m_dialogs.information(
        QStringLiteral("设置已保存。请重新启动本程序，之后使用的就是本地数据库。"));
}
