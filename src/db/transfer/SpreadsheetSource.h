#pragma once

#include "db/transfer/ImportSource.h"
#include "db/transfer/SheetContent.h"

// A sheet of a workbook (.xlsx, .xls, .ods) as an import source. The whole sheet is read when
// it is opened, within the bounds of ImportLimits, and its rows are then handed out from memory
// as often as the import asks. The first sheet is read unless another is chosen; the header is
// the first of the sheet's first rows that names a customer field (a title above it is passed
// over), unless the user says which row it is. A header cell left empty under a merged cell
// takes the merged cell's text. Rows that hold nothing are left out; each row's position is its
// row number in the spreadsheet.
class SpreadsheetSource : public ImportSource {
public:
    explicit SpreadsheetSource(const QString& path);

    // Whether the file's name says it is a workbook this source reads.
    static bool readsFile(const QString& path);

    // Reads the chosen sheet. False, with the reason in error(), when the file cannot be read,
    // is encrypted, goes beyond a bound, or the sheet has no row beneath its header.
    bool open();

    QString path() const { return m_path; }
    QStringList sheetNames() const { return m_content.sheetNames; }
    int sheet() const { return m_sheet; }
    // Read this sheet (from 0) at the next open(); the header is then found anew.
    void setSheet(int index);
    // The header's row number in the spreadsheet (from 1).
    int headerRow() const { return m_headerRow; }
    // Take the header from this row (from 1) at the next open(); 0 finds it.
    void setHeaderRow(int row);
    // The row numbers a header may be chosen from: those of the sheet's rows that hold anything,
    // up to the first few hundred.
    QList<int> rowNumbers() const;

    QStringList header() const override { return m_header; }
    bool rewind() override;
    std::optional<SourceRow> next() override;
    QString error() const override { return m_error; }
    int progressPermille() const override;

private:
    int findHeaderRow() const;
    QStringList headerOf(size_t at) const;

    QString m_path;
    int m_sheet = 0;
    int m_chosenHeaderRow = 0;
    int m_headerRow = 0;
    SheetContent m_content;
    size_t m_headerAt = 0; // the header's index in m_content.rows
    size_t m_next = 0;
    QStringList m_header;
    QString m_error;
};
