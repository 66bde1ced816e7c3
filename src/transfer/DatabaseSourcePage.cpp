#include "transfer/DatabaseSourcePage.h"

#include "common/Dialogs.h"
#include "db/transfer/DatabaseSource.h"
#include "os/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

DatabaseSourcePage::DatabaseSourcePage(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fileChoice = new QRadioButton(QStringLiteral("墨鸢的数据库文件（okdata.db）"), this);
    m_fileChoice->setObjectName(QStringLiteral("导入数据库文件选项"));
    m_fileChoice->setChecked(true);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("导入数据库文件框"));
    auto* browse = new QPushButton(QStringLiteral("浏览…"), this);
    browse->setObjectName(QStringLiteral("导入数据库浏览按钮"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("导入数据库密码框"));
    m_password->setEchoMode(QLineEdit::Password);
    m_odbcChoice =
        new QRadioButton(QStringLiteral("ODBC 连接（共享的 PostgreSQL、Access 文件）"), this);
    m_odbcChoice->setObjectName(QStringLiteral("导入ODBC选项"));
    m_connection = new QLineEdit(this);
    m_connection->setObjectName(QStringLiteral("导入ODBC连接框"));
    m_connection->setPlaceholderText(
        QStringLiteral("例如 Driver={PostgreSQL Unicode};Server=…;Database=…;Uid=…;Pwd=…"));

    layout->addWidget(m_fileChoice, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("文件："), this), 1, 0);
    layout->addWidget(m_file, 1, 1);
    layout->addWidget(browse, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("密码："), this), 2, 0);
    layout->addWidget(m_password, 2, 1);
    layout->addWidget(m_odbcChoice, 3, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("连接字符串："), this), 4, 0);
    layout->addWidget(m_connection, 4, 1, 1, 2);

    connect(browse, &QPushButton::clicked, this, &DatabaseSourcePage::chooseFile);
    connect(m_fileChoice, &QRadioButton::toggled, this, &DatabaseSourcePage::updateEnabled);
    updateEnabled();
}

void DatabaseSourcePage::reset(const QString& openFile)
{
    m_openFile = openFile;
    m_file->clear();
    m_password->clear();
    m_connection->clear();
    m_fileChoice->setChecked(true);
}

void DatabaseSourcePage::updateEnabled()
{
    const bool file = m_fileChoice->isChecked();
    m_file->setEnabled(file);
    m_password->setEnabled(file);
    m_connection->setEnabled(!file);
}

void DatabaseSourcePage::chooseFile()
{
    const QString start =
        m_file->text().isEmpty() ? documentsFolder() : QFileInfo(m_file->text()).absolutePath();
    if (const auto path =
            m_dialogs.chooseOpenFile(QStringLiteral("选择要导入的数据库"), start,
                                     QStringLiteral("墨鸢数据库 (*.db);;所有文件 (*)")))
        m_file->setText(QDir::toNativeSeparators(*path));
}

std::unique_ptr<ImportSource> DatabaseSourcePage::openSource()
{
    QString error;
    std::unique_ptr<DatabaseSource> source;
    if (m_fileChoice->isChecked()) {
        if (m_file->text().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("请选择要导入的数据库文件！"));
            return nullptr;
        }
        source = DatabaseSource::openFile(QDir::fromNativeSeparators(m_file->text().trimmed()),
                                          m_password->text(), m_openFile, &error);
    } else {
        if (m_connection->text().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("请填写 ODBC 连接字符串！"));
            return nullptr;
        }
        source = DatabaseSource::openOdbc(m_connection->text().trimmed(), &error);
    }
    if (!source)
        m_dialogs.error(error);
    return source;
}

QString DatabaseSourcePage::sourceName() const
{
    return m_fileChoice->isChecked() ? QFileInfo(m_file->text()).fileName()
                                     : QStringLiteral("ODBC");
}
