#pragma once

#include <QDialog>

#include <optional>

class Clock;
class Database;
class Dialogs;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 提醒邮件发送记录: every reminder that went out, failed or was cut short, newest first, with the
// server's answer; filtered by a text (address, host name, domain), the outcome, the days, or
// one customer.
class SentLogWindow : public QDialog {
    Q_OBJECT

public:
    SentLogWindow(QWidget* parent, Database& database, Dialogs& dialogs, const Clock& clock);

    // Shows the log, of one customer alone when a number is given.
    void openSentLog(std::optional<qint64> customer = std::nullopt);
    void loadSentLog();

private:
    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    std::optional<qint64> m_customer;

    QLabel* m_scope = nullptr;
    QPushButton* m_everyone = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_outcome = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_count = nullptr;
};
