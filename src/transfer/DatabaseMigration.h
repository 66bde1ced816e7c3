#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class Clock;
class Database;
class Dialogs;
class MigrationDialog;
class QWidget;
struct Configuration;
class QAction;

// 迁移到共享数据库 and 迁回本地数据库: opens the migration window for the direction, and after
// a checked migration offers to point set.ini at the database just filled. The window's
// behaviours were set up for the engine the program started with, so the switch takes effect
// at the next start, and the user is told so.
class DatabaseMigration : public QObject {
    Q_OBJECT

public:
    // The key for the new local file at the path given, or nullopt when the user cancelled
    // its choice.
    using NewFileKey = std::function<std::optional<QString>(const QString& file)>;

    DatabaseMigration(Database& database, Dialogs& dialogs, Clock& clock, NewFileKey newFileKey,
                      const Configuration& configuration, const QString& programFolder,
                      QWidget* window);

    // Offers each direction only where it can run: the move to a shared server on the local
    // file, the move back on a shared database. The other one is disabled, its tooltip saying
    // why.
    static void offerCommands(QAction* toServer, QAction* toLocal,
                              const Configuration& configuration);

    void migrateToServer();
    void migrateToLocal();

private:
    void offerServerSwitch(const QString& connection);
    void offerLocalSwitch();
    void show(MigrationDialog* dialog);

    Database& m_database;
    Dialogs& m_dialogs;
    Clock& m_clock;
    NewFileKey m_newFileKey;
    const Configuration& m_configuration;
    QString m_programFolder;
    QWidget* m_window;
    QPointer<MigrationDialog> m_dialog;
};
