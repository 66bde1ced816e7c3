#include "db/transfer/SpreadsheetSource.h"

#include "db/transfer/ImportMapping.h"
#include "db/transfer/IsolatedReading.h"
#include "db/transfer/WorkbookReading.h"

#include <QDir>
#include <QFileInfo>

namespace {

// How far down a sheet its header is looked for: a title and a line or two of notes stand above
// it at most.
constexpr size_t kRowsSearchedForHeader = 10;
constexpr int kRowsOfferedAsHeader = 200;

} // namespace

SpreadsheetSource::SpreadsheetSource(const QString& path) : m_path(path) {}

bool SpreadsheetSource::readsFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")
           || suffix == QLatin1String("ods") || suffix == QLatin1String("xlsm");
}

void SpreadsheetSource::setSheet(int index)
{
    m_sheet = qMax(0, index);
    m_chosenHeaderRow = 0;
}

void SpreadsheetSource::setHeaderRow(int row) { m_chosenHeaderRow = qMax(0, row); }

bool SpreadsheetSource::open()
{
    m_error.clear();
    m_header.clear();
    if (!QFileInfo(m_path).isFile() || !QFileInfo(m_path).isReadable()) {
        m_error = QStringLiteral("无法打开文件“%1”，请检查文件是否存在、是否有读取权限。")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // The libraries read in a process of their own, beyond the reach of their faults on a
    // damaged or crafted file.
    m_content = readSheetIsolated(m_path, m_sheet);
    if (!m_content.error.isEmpty()) {
        m_error = m_content.error;
        m_content.rows.clear();
        return false;
    }
    const QString sheetName = m_content.sheetNames.value(m_sheet);
    if (m_content.rows.empty()) {
        m_error = QStringLiteral("文件“%1”的工作表“%2”是空的。")
                      .arg(QDir::toNativeSeparators(m_path), sheetName);
        return false;
    }
    m_headerRow = m_chosenHeaderRow > 0 ? m_chosenHeaderRow : findHeaderRow();
    m_headerAt = 0;
    while (m_headerAt < m_content.rows.size() && m_content.rows[m_headerAt].position < m_headerRow)
        ++m_headerAt;
    if (m_headerAt >= m_content.rows.size() || m_content.rows[m_headerAt].position != m_headerRow) {
        m_error = QStringLiteral("文件“%1”的工作表“%2”第 %3 行是空的，不能作为标题行。")
                      .arg(QDir::toNativeSeparators(m_path), sheetName)
                      .arg(m_headerRow);
        return false;
    }
    m_header = headerOf(m_headerAt);
    if (m_headerAt + 1 >= m_content.rows.size()) {
        m_error = QStringLiteral("文件“%1”的工作表“%2”在标题行（第 %3 行）下面没有客户。")
                      .arg(QDir::toNativeSeparators(m_path), sheetName)
                      .arg(m_headerRow);
        return false;
    }
    return rewind();
}

int SpreadsheetSource::findHeaderRow() const
{
    // The first row that names a customer's field; a title merged across the sheet names none.
    const size_t searched = qMin(kRowsSearchedForHeader, m_content.rows.size());
    for (size_t at = 0; at < searched; ++at) {
        const ImportMapping mapping = ImportMapping::fromHeader(headerOf(at));
        for (int field = 0; field < Customers::fieldCount; ++field)
            if (mapping.columnOf(field) >= 0)
                return int(m_content.rows[at].position);
    }
    return int(m_content.rows.front().position);
}

QStringList SpreadsheetSource::headerOf(size_t at) const
{
    const SourceRow& row = m_content.rows[at];
    QStringList header = row.cells;
    // A cell merged over several columns, or down from a row above, shows its text in all of
    // them: the header's empty cells under it take that text.
    for (const SheetContent::Merge& merge : m_content.merges) {
        if (row.position < merge.firstRow || row.position > merge.lastRow)
            continue;
        QString text;
        for (size_t above = 0; above <= at; ++above)
            if (m_content.rows[above].position == merge.firstRow)
                text = m_content.rows[above].cells.value(merge.firstColumn);
        if (text.isEmpty())
            continue;
        if (header.size() <= merge.lastColumn)
            header.resize(merge.lastColumn + 1);
        for (int column = merge.firstColumn; column <= merge.lastColumn; ++column)
            if (header[column].trimmed().isEmpty())
                header[column] = text;
    }
    for (QString& name : header)
        name = name.trimmed();
    return header;
}

QList<int> SpreadsheetSource::rowNumbers() const
{
    QList<int> numbers;
    for (size_t at = 0; at < m_content.rows.size() && numbers.size() < kRowsOfferedAsHeader; ++at)
        numbers.append(int(m_content.rows[at].position));
    return numbers;
}

bool SpreadsheetSource::rewind()
{
    m_next = m_headerAt + 1;
    return m_error.isEmpty();
}

std::optional<SourceRow> SpreadsheetSource::next()
{
    if (!m_error.isEmpty() || m_next >= m_content.rows.size())
        return std::nullopt;
    SourceRow row = m_content.rows[m_next++];
    // Every row has the header's cells, as a CSV file's rows do.
    if (row.cells.size() < m_header.size())
        row.cells.resize(m_header.size());
    return row;
}

int SpreadsheetSource::progressPermille() const
{
    if (m_content.rows.empty())
        return 1000;
    return int(qMin<size_t>(1000, m_next * 1000 / m_content.rows.size()));
}
