#pragma once

#include "db/migration/MigrationResult.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The window of a move between the local file and a shared server, either way: the
// connection string, 测试连接, 开始迁移, the progress with 取消 and the result. It runs the
// steps it is given on this thread, a batch of rows at a time, letting the window breathe
// between batches, so it never freezes and Cancel answers at once.
class MigrationDialog : public QDialog {
    Q_OBJECT

public:
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    struct Steps {
        QString title;
        QString explanation;
        std::function<MigrationResult(const QString& connection)> test;
        std::function<MigrationResult(const QString& connection, const Progress& progress)> run;
    };

    MigrationDialog(const Steps& steps, const QString& connection, QWidget* parent);

Q_SIGNALS:
    // The migration finished and was checked; the connection string it used.
    void migrated(const QString& connection);

protected:
    void reject() override;

private:
    void testConnection();
    void startMigration();
    bool showProgress(qint64 done, qint64 total);
    void setRunning(bool running);
    void showResult(const MigrationResult& result);

    Steps m_steps;
    QLineEdit* m_connection;
    QPushButton* m_testButton;
    QPushButton* m_startButton;
    QPushButton* m_cancelButton;
    QPushButton* m_closeButton;
    QProgressBar* m_progress;
    QLabel* m_result;
    bool m_running = false;
    bool m_cancelRequested = false;
};
