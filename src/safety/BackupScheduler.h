#pragma once

#include "db/safety/DatabaseBackup.h"
#include "os/BackupSettings.h"

#include <QObject>
#include <QTimer>

class Clock;
class Database;
class Dialogs;
class QThread;
struct Configuration;
struct MainForm;

// Copies of the embedded database file: one in the background whenever the newest copy is older
// than the interval (checked a moment after start-up and then once per interval), and one when
// the user asks for it. The copy runs on a thread of its own, so the window stays usable; a copy
// that fails is reported once, names the folder and the reason, and is tried again at the next
// interval. A shared database reached through ODBC is its server's to back up: the command is
// then disabled.
class BackupScheduler : public QObject {
    Q_OBJECT

public:
    // The copy is of the file the database has open, with the key that opened it (which a
    // change of the password replaces).
    BackupScheduler(MainForm& form, const Database& database, Dialogs& dialogs, const Clock& clock,
                    const QString& programFolder, const Configuration& configuration);
    // Waits for a copy in progress: the file it writes must not be left half made.
    ~BackupScheduler() override;

    // Start-up, after the database has opened: the first check comes `delayMs` later.
    void scheduleAutomaticBackups(int delayMs);
    void backUpNow();
    bool isRunning() const { return m_worker != nullptr; }

Q_SIGNALS:
    // A copy has ended, kept or not; the message (if any) has been shown.
    void backupFinished(const BackupOutcome& outcome);

private:
    void backUpIfDue();
    void start(bool byUser);
    void finish(bool byUser);

    const Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    const BackupSettings m_settings;
    const bool m_available;
    QTimer m_interval;
    QThread* m_worker = nullptr;
    // Written by the worker, read once it has finished.
    BackupOutcome m_outcome;
};
