#pragma once

#include "common/TextCodec.h"

#include <QList>
#include <QString>

#include <memory>

class Dialogs;
class ExportRows;
class GridControl;
class QProgressDialog;
class QWidget;

// Saves a list as an Excel workbook (the default) or a CSV file: the header row, then every
// row in the order shown; of a grid, every row that shows a record (column 0 not empty). Every
// list the program exports goes through here: a list joins by handing over its grid (or its
// rows, see ExportRows), its name and which of its columns hold numbers.
//
// In a workbook every text is a text cell, a date the program shows as 2026年12月17日 a date
// cell, and a number column's cell a number when its text is wholly one (XlsxWriter); in a CSV
// file such dates are written as 2026-12-17, which every spreadsheet reads as a date.
class GridExport {
public:
    // The kind of file picked last is remembered in programFolder's set.ini and offered first
    // the next time.
    GridExport(const GridControl& grid, Dialogs& dialogs, const QString& programFolder);
    // Rows of another kind of list; the progress window stands over `window`.
    GridExport(ExportRows& rows, QWidget* window, Dialogs& dialogs, const QString& programFolder);
    ~GridExport();

    // Asks where to save, offering listName in the user's documents folder as a workbook or as
    // CSV in UTF-8 or GBK, then writes and tells the user where the file went or why it could
    // not be written. The workbook's sheet is named after the list; numberColumns (0-based)
    // hold counts and amounts. A long list shows its progress and can be cancelled, leaving no
    // file. True when saved.
    bool exportList(const QString& listName, const QList<int>& numberColumns = {});
    // Write the file without asking; the reason when it failed, empty when it was written.
    QString writeCsv(const QString& path, TextEncoding encoding = TextEncoding::Utf8) const;
    QString writeXlsx(const QString& path, const QString& listName,
                      const QList<int>& numberColumns = {}) const;

    // The kinds of file offered, in the order of the save dialog's filters.
    static QString xlsxFilter();
    static QString utf8Filter();
    static QString gbkFilter();

private:
    enum class Kind { Xlsx, CsvUtf8, CsvGbk };
    struct Outcome {
        bool cancelled = false;
        QString failure;
    };
    struct Target {
        QString path;
        Kind kind;
        QString listName;
        QList<int> numberColumns;
    };
    Outcome write(const Target& target, QProgressDialog* progress) const;
    template <typename Writer> Outcome writeRows(Writer& writer, QProgressDialog* progress) const;
    Kind rememberedKind() const;
    void rememberKind(Kind kind) const;

    // The grid's rows, when a grid was handed over.
    std::unique_ptr<ExportRows> m_gridRows;
    ExportRows& m_rows;
    QWidget* m_window;
    Dialogs& m_dialogs;
    QString m_settingsFile;
};
