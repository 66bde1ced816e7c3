#pragma once

#include "db/safety/DatabaseRekey.h"
#include "os/Configuration.h"

#include <QObject>

class BackupScheduler;
class Clock;
class Database;
class Dialogs;
class KeyStore;
struct MainForm;

// "修改数据库密码" and the notice that the database still uses the key it was shipped with.
// The change runs on a thread of its own behind a busy box: the window's connection is closed,
// DatabaseRekey backs the file up, encrypts it again and backs it up under the new key, and the
// connection opens again with whichever key the file then has. The new key goes only where the
// user chose: into the keyring, or nowhere (asked at every start); a password line in set.ini
// is taken out.
class PasswordChange : public QObject {
    Q_OBJECT

public:
    PasswordChange(MainForm& form, Database& database, KeyStore& keys, Dialogs& dialogs,
                   const Clock& clock, BackupScheduler& backups, const QString& programFolder,
                   const Configuration& configuration);

    void changePassword();
    // Shows the notice on the settings page while the open database uses the shipped key.
    void showKeyNotice();

private:
    // Closes the connection, runs the change off the window's thread while the window keeps
    // painting, and opens the connection again; ok only when both the change and the new
    // opening succeeded.
    RekeyOutcome rekey(const QString& oldKey, const QString& newKey);
    // Puts the new key where the user chose, takes the old one out of set.ini, and says so,
    // with the backups the change took.
    void keepKey(const QString& key, bool remember, const RekeyOutcome& outcome);

    MainForm& m_form;
    Database& m_database;
    KeyStore& m_keys;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    BackupScheduler& m_backups;
    const QString m_programFolder;
    const Configuration m_configuration;
};
