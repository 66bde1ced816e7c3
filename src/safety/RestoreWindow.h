#pragma once

#include "db/safety/DatabaseRestore.h"
#include "os/Configuration.h"

#include <QDialog>

#include <atomic>
#include <memory>

class Clock;
class Database;
class Dialogs;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class QAction;

// The list of the backups of the embedded database and putting one of them back. The list
// shows at once from the names of the files; whether each backup opens with the key and checks
// out is found on a thread of its own, newest first, and filled in as it comes. The restore
// itself runs on a worker too, with the main connection closed while the file is swapped and
// opened again after, whatever the outcome; a backup that checks out is announced as a new
// database, for every view to read again. A backup the key does not open (one made before the
// password was changed) is restored with the password it was made with, which the user types;
// the restored file then gets the database's key. A shared database reached through ODBC is its
// server's to restore: the command is then disabled.
class RestoreWindow : public QDialog {
    Q_OBJECT

public:
    // The backups are checked, and the restored file opened again, with the key that opened
    // the database.
    RestoreWindow(QWidget* parent, Dialogs& dialogs, const Clock& clock, Database& database,
                  const QString& programFolder, const Configuration& configuration);
    // Waits for the threads: a restore must not be left half done, and a check in progress
    // is stopped in the middle of its statement, so that closing the program never waits on
    // a backup however large or strange.
    ~RestoreWindow() override;

    // The menu command that opens the window, disabled for a shared database; the window
    // itself is made when the command is first chosen.
    static void offerCommand(QAction* command, const Configuration& configuration);

    // Lists the backups afresh, starts checking them and shows the window.
    void openRestoreWindow();
    // At start-up, when the database file did not open: the same, modal, with the backups
    // checked with `key`, the one they most likely open with. Returns when the user closes the
    // window, or once a backup is back and the database open.
    void restoreAtStartUp(const QString& key);
    void restoreSelectedBackup();
    bool isRestoring() const { return m_restorer != nullptr; }
    bool isChecking() const { return m_checker != nullptr; }

    // Closing, unless a restore is running: the window's owner would be left without its
    // connection.
    void reject() override;

Q_SIGNALS:
    // A restore has ended, done or refused; its message has been shown.
    void restoreFinished(bool restored);

private:
    enum Column { TimeColumn, SizeColumn, CustomersColumn, CategoriesColumn, StateColumn };

    void listBackups();
    void startChecks();
    void stopChecks();
    void showCheck(int generation, int row, const BackupCheck& check);
    void checksFinished(int generation);
    void finishRestore(const QDateTime& backupTime);
    void showBusy(bool restoring);
    void updateRestoreButton();
    // The check of a listed row, or nullopt while it is still being checked.
    std::optional<BackupCheck::State> rowState(int row) const;
    // The key the backups are checked with: the open database's, else the start-up's.
    QString checkKey() const;
    // The password a backup was made with, tried at once; nullopt when the user gave up.
    std::optional<QString> askBackupPassword(const QString& file);

    Dialogs& m_dialogs;
    const Clock& m_clock;
    Database& m_database;
    const QString m_databaseFile;
    const QString m_backupFolder;
    const QString m_programFolder;
    const Configuration m_configuration;
    QString m_startUpKey;
    bool m_atStartUp = false;
    // The key the connection opens with after a restore, and what the user is told about it.
    QString m_restoreKey;
    QString m_keyNote;

    QLabel* m_folderLabel;
    QTableWidget* m_list;
    QLabel* m_statusLabel;
    QLabel* m_otherKeyHint;
    QProgressBar* m_progress;
    QPushButton* m_restoreButton;
    QPushButton* m_closeButton;

    QList<BackupEntry> m_entries;
    // Bumped with every new list, so that a check finished for an older list is dropped.
    int m_generation = 0;
    int m_checked = 0;
    QThread* m_checker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopChecks;
    QThread* m_restorer = nullptr;
    // Written by the restore worker, read once it has finished.
    RestoreOutcome m_outcome;
};
