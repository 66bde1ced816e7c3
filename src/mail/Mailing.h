#pragma once

#include "db/Customers.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Database;
class Dialogs;
class KeyStore;
class SentLogWindow;
struct MailSettings;

// Reminders by mail in the running program: 邮件设置, 发送提醒 for chosen customers, the sent
// log, and the automatic sending after start-up and then every hour. The password comes from
// the keyring; without one it is asked once per run (in 邮件设置) and kept in memory only.
class Mailing : public QObject {
    Q_OBJECT

public:
    // What turning automatic sending on or off does beside the program: the user's timer.
    using TimerSwitch = std::function<QString(bool on)>;

    Mailing(QWidget* window, Database& database, Dialogs& dialogs, const Clock& clock,
            KeyStore& keys, const QString& programFolder, TimerSwitch timerSwitch = {});
    ~Mailing() override;

    // True when saved.
    bool openMailSettings();
    void sendReminders(const QList<CustomerRecord>& customers);
    void openSentLog(std::optional<qint64> customer = std::nullopt);
    // Sends what is due once `firstDelayMs` has passed, then every hour, while automatic sending
    // is on.
    void scheduleAutomaticSending(int firstDelayMs);
    // One run of the automatic sending; the number of messages sent, nullopt when it did not run.
    std::optional<int> sendDueReminders();

private:
    std::optional<QString> password(const MailSettings& settings);
    // An open log shows what was just sent.
    void reloadOpenSentLog();

    QWidget* m_window;
    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    KeyStore& m_keys;
    QString m_programFolder;
    TimerSwitch m_timerSwitch;
    std::optional<QString> m_password; // typed this run, when the keyring could not keep it
    QTimer m_timer;
    std::unique_ptr<SentLogWindow> m_sentLog;
    bool m_sending = false;
};
