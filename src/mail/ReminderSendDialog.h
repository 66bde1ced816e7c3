#pragma once

#include "db/mail/ReminderSending.h"

#include <QDialog>

#include <memory>

class Clock;
class Database;
class Dialogs;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// 发送提醒: what goes to whom (each message and, beside them, the customers that cannot be written
// to and why), a preview of the chosen message, then the sending with its progress and 取消, and
// at the end a summary with the failures and 重试.
class ReminderSendDialog : public QDialog {
    Q_OBJECT

public:
    ReminderSendDialog(QWidget* parent, Database& database, Dialogs& dialogs, const Clock& clock,
                       const MailSettings& settings, const QString& password, ReminderPlan plan);
    ~ReminderSendDialog() override;

    void sendAll();
    void retryFailed();
    void cancelSending();
    const ReminderSending::Summary& summary() const { return m_summary; }
    // Closing in the middle of a batch stops it first.
    void reject() override;

private:
    void showPlan();
    void showPreview();
    void send(const ReminderPlan& plan);
    void showSummary();

    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    MailSettings m_settings;
    QString m_password;
    ReminderPlan m_plan;
    ReminderSending::Summary m_summary;
    std::unique_ptr<SmtpTransport> m_transport;
    bool m_sending = false;
    bool m_cancelled = false;

    QLabel* m_heading = nullptr;
    QTableWidget* m_table = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_result = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_close = nullptr;
};
