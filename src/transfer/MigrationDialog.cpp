#include "transfer/MigrationDialog.h"

#include "widgets/PlainText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MigrationDialog::MigrationDialog(const Steps& steps, const QString& connection, QWidget* parent)
    : QDialog(parent), m_steps(steps)
{
    setObjectName(QStringLiteral("迁移窗口"));
    setWindowTitle(steps.title);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    auto* explanation = new QLabel(steps.explanation, this);
    explanation->setWordWrap(true);
    m_connection = new QLineEdit(connection, this);
    m_connection->setObjectName(QStringLiteral("迁移连接字符串"));
    m_connection->setPlaceholderText(
        QStringLiteral("Driver={PostgreSQL Unicode};Server=…;Port=5432;Database=…;Uid=…;Pwd=…"));
    auto* hint = new QLabel(QStringLiteral("连接字符串的格式（psqlODBC）：Driver={PostgreSQL "
                                           "Unicode};Server=服务器;Port=5432;Database=数据库;"
                                           "Uid=用户;Pwd=密码"),
                            this);
    hint->setWordWrap(true);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_testButton = new QPushButton(QStringLiteral("测试连接"), this);
    m_testButton->setObjectName(QStringLiteral("迁移测试连接"));
    m_startButton = new QPushButton(QStringLiteral("开始迁移"), this);
    m_startButton->setObjectName(QStringLiteral("迁移开始"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("迁移取消"));
    m_cancelButton->setEnabled(false);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("迁移关闭"));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("迁移进度"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_result = plainLabel(this);
    m_result->setObjectName(QStringLiteral("迁移结果"));
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_testButton);
    buttons->addWidget(m_startButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(new QLabel(QStringLiteral("共享数据库的连接字符串："), this));
    layout->addWidget(m_connection);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_result, 1);
    resize(620, 320);

    connect(m_testButton, &QPushButton::clicked, this, &MigrationDialog::testConnection);
    connect(m_startButton, &QPushButton::clicked, this, &MigrationDialog::startMigration);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    connect(m_closeButton, &QPushButton::clicked, this, &MigrationDialog::reject);
}

void MigrationDialog::reject()
{
    // Closing in the middle cancels; the window goes once the target is back as it was.
    if (m_running) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void MigrationDialog::testConnection()
{
    m_result->setText(QStringLiteral("正在连接……"));
    setRunning(true);
    QApplication::processEvents();
    const MigrationResult result = m_steps.test(m_connection->text().trimmed());
    setRunning(false);
    showResult(result);
}

void MigrationDialog::startMigration()
{
    m_cancelRequested = false;
    m_progress->setValue(0);
    m_result->setText(QStringLiteral("正在迁移……"));
    setRunning(true);
    const QString connection = m_connection->text().trimmed();
    const MigrationResult result = m_steps.run(
        connection, [this](qint64 done, qint64 total) { return showProgress(done, total); });
    setRunning(false);
    if (result.succeeded)
        m_progress->setValue(m_progress->maximum());
    showResult(result);
    if (result.succeeded)
        Q_EMIT migrated(connection);
}

bool MigrationDialog::showProgress(qint64 done, qint64 total)
{
    const int permille = total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 1000;
    if (permille != m_progress->value())
        m_progress->setValue(permille);
    QApplication::processEvents();
    return !m_cancelRequested;
}

void MigrationDialog::setRunning(bool running)
{
    m_running = running;
    m_connection->setEnabled(!running);
    m_testButton->setEnabled(!running);
    m_startButton->setEnabled(!running);
    m_closeButton->setEnabled(!running);
    m_cancelButton->setEnabled(running);
}

void MigrationDialog::showResult(const MigrationResult& result)
{
    m_result->setText(result.message);
    QPalette palette = m_result->palette();
    palette.setColor(QPalette::WindowText, result.succeeded || result.cancelled
                                               ? palette.color(QPalette::Text)
                                               : QColor(0xb0, 0x00, 0x00));
    m_result->setPalette(palette);
}
