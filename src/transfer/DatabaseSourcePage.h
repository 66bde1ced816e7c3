#pragma once

#include <QWidget>

#include <memory>

class Dialogs;
class ImportSource;
class QLineEdit;
class QRadioButton;

// The first page of 从数据库导入: which database to bring customers from. Another okdata.db
// with its password, or an ODBC connection string (a shared server, an old Access file).
class DatabaseSourcePage : public QWidget {
    Q_OBJECT

public:
    DatabaseSourcePage(Dialogs& dialogs, QWidget* parent);

    // Starts over with nothing chosen; openFile is the database the program has open, which
    // cannot be a source.
    void reset(const QString& openFile);
    // Opens the chosen database for reading; nullptr, after telling the user why, when it
    // cannot be opened.
    std::unique_ptr<ImportSource> openSource();
    // A short name of the source for the window's title.
    QString sourceName() const;

private:
    void chooseFile();
    void updateEnabled();

    Dialogs& m_dialogs;
    QString m_openFile;
    QRadioButton* m_fileChoice;
    QRadioButton* m_odbcChoice;
    QLineEdit* m_file;
    QLineEdit* m_password;
    QLineEdit* m_connection;
};
