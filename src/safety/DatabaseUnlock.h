#pragma once

#include <QString>

class Database;
class Dialogs;
class KeyStore;
class QWidget;
struct Configuration;

// Opens the database at start-up. The embedded file's key is looked for in this order: the
// system keyring (when the user chose to be remembered there), set.ini's password line, the key
// every installation starts with. When none of them opens the file, the user is asked for the
// password, three times at most; cancelling, or three wrong passwords, leave the database
// closed and the file untouched, and the next start asks again, so nobody is locked out.
// A file that does not exist yet is made with the password of firstPassword; cancelling its
// choice makes nothing, and the program ends.
class DatabaseUnlock {
public:
    // What start-up does after a database that did not open has been reported.
    enum class NextStep {
        StayEmpty,     // the window comes up with empty views
        RestoreBackup, // the user chose to put a backup back first
        EndProgram,    // no password was chosen for a new file: nothing to show
    };

    DatabaseUnlock(Database& database, KeyStore& keys, Dialogs& dialogs, QWidget* window);

    // False when the database stays closed; reportFailure() then says why.
    bool open(const Configuration& configuration, const QString& programFolder);
    // The one report of a database that open() left closed. An embedded file that cannot be
    // used, with backups in the backup folder, is offered 从备份恢复.
    NextStep reportFailure(const Configuration& configuration, const QString& programFolder);
    // The key the file's backups most likely open with when the file itself did not: the
    // password the user typed last, else the first key kept for it.
    QString keyForBackups() const { return m_keyForBackups; }

private:
    QString error() const;
    bool create(const Configuration& configuration, const QString& programFolder);
    bool openWith(const Configuration& configuration, const QString& programFolder,
                  const QString& key);
    bool askForPassword(const Configuration& configuration, const QString& programFolder,
                        bool keptKeyRefused);

    Database& m_database;
    KeyStore& m_keys;
    Dialogs& m_dialogs;
    QWidget* m_window;
    bool m_passwordDeclined = false;
    QString m_keyForBackups;
};
