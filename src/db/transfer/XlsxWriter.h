#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class QTemporaryFile;

// Writes a table as an Excel workbook of one sheet, with the types a spreadsheet needs: every
// text a text cell (a phone number keeps its leading zero, a long digit string never turns into
// 1.38E+10, a text starting with = stays a text and never becomes a formula), a date the program
// shows (2026年12月18日) a date cell shown as 2026-12-18, and in the number columns a text that
// is wholly a number a number cell; the header row bold and frozen, the columns as wide as
// their contents. As CsvWriter does, the file is written under a temporary name beside the
// target and takes its place only once complete, is its owner's alone, and a symbolic link at
// the name is refused.
class XlsxWriter {
public:
    enum class Texts {
        // Kept once each in the workbook's table of texts, as spreadsheet programs write them
        // and as this program's own import reads them; the workbook is held whole until commit().
        Shared,
        // In their cells, each row written out as soon as the next begins: memory stays that of
        // one row however many there are. Spreadsheet programs read it alike; this program's
        // import does not, so it is for lists that are never imported (the whole ledger).
        InCells,
    };

    // The sheet is named after the list (made a valid sheet name, see sheetName()); the columns
    // at numberColumns (0-based) hold amounts.
    XlsxWriter(const QString& path, const QString& listName, const QList<int>& numberColumns,
               Texts texts = Texts::Shared);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // False, with the reason in error(), when no file can be made beside the target or the
    // target is a symbolic link.
    bool open();
    // The first row written is the header.
    void writeRow(const QStringList& cells);
    // Puts the finished file in place; false, with the reason in error(), when it could not be
    // written whole. The target is then as it was before.
    bool commit();
    QString error() const { return m_error; }

    // The name a spreadsheet accepts for a sheet: at most 31 characters, none of : \ / ? * [ ],
    // not starting or ending with an apostrophe; "Sheet1" for a name with nothing left.
    static QString sheetName(const QString& listName);

private:
    void writeCell(int column, const QString& text, lxw_format* format);
    bool isNumberColumn(int column) const;
    void noteWidth(int column, int shownWidth);

    QString m_path;
    QString m_sheetName;
    Texts m_texts;
    QByteArray m_rowsFolder; // where the library keeps the streamed rows until commit()
    QList<bool> m_isNumberColumn;
    std::unique_ptr<QTemporaryFile> m_temporary;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_header = nullptr;
    lxw_format* m_date = nullptr;
    int m_row = 0;
    bool m_failed = false;
    QList<int> m_widths; // in characters, a wide (CJK) character counting two
    // Reused from cell to cell.
    QStringEncoder m_encoder;
    QByteArray m_bytes;
    QString m_folded;
    QString m_error;
};
