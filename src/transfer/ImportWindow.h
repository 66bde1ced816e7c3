#pragma once

#include "db/transfer/ImportMapping.h"
#include "db/transfer/ImportRowCheck.h"
#include "transfer/ImportPreview.h"

#include <QDialog>
#include <QSet>

#include <memory>

class Clock;
class CsvSource;
class SpreadsheetSource;
class Database;
class DatabaseSourcePage;
class Dialogs;
class ImportReportView;
class ImportSource;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

// 导入 and 从数据库导入: customers from a CSV file, a workbook (.xlsx, .xls, .ods; its sheet and
// its header row chosen in the window) or another database, brought into the
// open list in one go. The window shows how the source's columns map to the customer fields
// (the user can change it), a preview of the first rows with every problem marked, the choices
// for duplicates and unknown space types, then imports with a progress bar that can cancel and
// shows the report. A finished import is announced once; the views refresh themselves.
class ImportWindow : public QDialog {
    Q_OBJECT

public:
    ImportWindow(QWidget* parent, Database& database, Dialogs& dialogs, const Clock& clock);
    ~ImportWindow() override;

    // Asks for a CSV file or a workbook and, when it can be read, opens the window on it.
    void openCsvImport();
    // Opens the window on the page that chooses another database.
    void openDatabaseImport();

    void openChosenDatabase();
    void importCustomers();

private:
    // A CSV file or a workbook opened, mapped and previewed on a thread of its own.
    struct FileReading {
        explicit FileReading(std::unique_ptr<CsvSource> file);
        explicit FileReading(std::unique_ptr<SpreadsheetSource> file);

        std::unique_ptr<ImportSource> source;
        CsvSource* csv = nullptr;           // source, when it is a CSV file
        SpreadsheetSource* sheet = nullptr; // source, when it is a workbook
        bool opened = false;
        ImportMapping mapping;
        ImportPreview::Rows preview;
    };

    void buildControls();
    // Opens the file and reads its preview off the window's thread, checked against these
    // space types and customers; false when the user cancelled, the window unchanged.
    bool readFile(std::shared_ptr<FileReading> reading, const QSet<QString>& categories,
                  const QSet<QString>& existingKeys, const ImportChoices& chosen);
    // The preview when it was read already (a file), or read now.
    void showSource(std::unique_ptr<ImportSource> source, const QString& name,
                    const QSet<QString>& categories, const QSet<QString>& existingKeys,
                    const FileReading* reading = nullptr);
    // After another encoding, delimiter, sheet or header row was chosen.
    void readFileAgain(bool sheetChanged = false);
    void showFileChoices();
    void fillMappingTable();
    void changeMapping(int column, int field);
    void fillTypeChoices();
    void refreshPreview();
    void showPreview(const ImportPreview::Rows& rows);
    ImportChoices choices() const;

    Database& m_database;
    Dialogs& m_dialogs;
    const Clock& m_clock;

    std::unique_ptr<ImportSource> m_source;
    CsvSource* m_csv = nullptr;           // m_source, when it is a CSV file
    SpreadsheetSource* m_sheet = nullptr; // m_source, when it is a workbook
    ImportMapping m_mapping;
    QSet<QString> m_categories;
    QSet<QString> m_existingKeys;

    QStackedWidget* m_pages = nullptr;
    DatabaseSourcePage* m_databasePage = nullptr;
    QWidget* m_setupPage = nullptr;
    ImportReportView* m_reportPage = nullptr;
    QWidget* m_csvLine = nullptr;
    QLineEdit* m_file = nullptr;
    QComboBox* m_encoding = nullptr;
    QComboBox* m_delimiter = nullptr;
    QList<QWidget*> m_csvChoices;   // the encoding and the delimiter with their labels
    QList<QWidget*> m_sheetChoices; // the sheet and the header row with their labels
    QComboBox* m_sheetChoice = nullptr;
    QComboBox* m_headerRow = nullptr;
    QTableWidget* m_mappingTable = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_problems = nullptr;
    QComboBox* m_duplicates = nullptr;
    QComboBox* m_unknownTypes = nullptr;
    QPushButton* m_openDatabase = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_close = nullptr;
};
