#include "db/transfer/XlsxWriter.h"

#include "common/TextHelpers.h"
#include "db/MoneySum.h"
#include "os/DiskWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A spreadsheet cell holds at most this many characters, and the library refuses a longer text
// rather than write it. The program keeps no longer text (ImportLimits::longestCell); one that
// came in some other way is cut there rather than lose the whole export.
constexpr qsizetype kLongestCellCharacters = 32767;
// Columns are fitted to their contents, but a long remark does not make a column wider than a
// screen.
constexpr int kWidestColumn = 60;
constexpr int kNarrowestColumn = 6;

// The amount a number column's text stands for, when the text is wholly one: "12.5", "-3",
// "１２０" (full-width, as a Chinese input method types it). "面议" or "120元" stay texts, so
// that nothing typed is lost in the sheet; an empty cell stays empty.
std::optional<double> wholeAmount(const QString& text)
{
    QString folded;
    for (const QChar c : text.trimmed()) {
        const char16_t code = c.unicode();
        folded += code >= 0xFF01 && code <= 0xFF5E ? QChar(code - 0xFEE0) : c;
    }
    if (folded.isEmpty() || !isPlainDecimal(folded))
        return std::nullopt;
    return amountOfText(folded);
}

// Characters a sheet's name may not hold.
bool forbiddenInSheetName(QChar c)
{
    return c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']';
}

// How many columns a character takes on screen: two for the wide Chinese ones.
int displayWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// The UTF-8 of the text, cut after as many characters as a cell holds.
QByteArray cellBytes(const QString& text)
{
    if (text.size() <= kLongestCellCharacters)
        return text.toUtf8();
    QString cut = text;
    qsizetype characters = 0;
    qsizetype end = 0;
    while (end < cut.size() && characters < kLongestCellCharacters) {
        end += cut[end].isHighSurrogate() && end + 1 < cut.size() ? 2 : 1;
        ++characters;
    }
    cut.truncate(end);
    return cut.toUtf8();
}

// Whether the workbook the library wrote is whole. The library writes each part to a temporary
// file first and does not notice when a write there fails (a full disk, a size limit): the part
// is then cut short in a file that is otherwise sound. Each part is read back, which checks its
// checksum, and the parts that hold the list must end as such a part ends.
bool isWhole(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return false;
    const std::pair<const char*, QByteArray> ends[] = {
        {"xl/worksheets/sheet1.xml", "</worksheet>"},
        {"xl/sharedStrings.xml", "</sst>"},
        {"xl/workbook.xml", "</workbook>"},
        {"xl/styles.xml", "</styleSheet>"},
    };
    bool whole = true;
    for (const auto& [name, end] : ends) {
        zip_file_t* part = zip_fopen(archive, name, 0);
        // A list of nothing but its header has no texts to share.
        if (!part) {
            whole = whole && std::string_view(name) == "xl/sharedStrings.xml";
            continue;
        }
        QByteArray tail;
        char buffer[64 * 1024];
        zip_int64_t read = 0;
        while ((read = zip_fread(part, buffer, sizeof buffer)) > 0) {
            tail.append(buffer, qsizetype(read));
            tail = tail.right(64);
        }
        whole = whole && read == 0 && tail.trimmed().endsWith(end);
        zip_fclose(part);
    }
    zip_discard(archive);
    return whole;
}

} // namespace

XlsxWriter::XlsxWriter(const QString& path, const QString& listName,
                       const QList<int>& numberColumns, Texts texts)
    : m_path(path), m_sheetName(sheetName(listName)), m_numberColumns(numberColumns), m_texts(texts)
{
}

XlsxWriter::~XlsxWriter()
{
    // A writer dropped before commit() leaves no file behind, and the target as it was.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

QString XlsxWriter::sheetName(const QString& listName)
{
    QString name;
    for (const QChar c : listName)
        name += forbiddenInSheetName(c) ? QChar(u'_') : c;
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name.truncate(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool XlsxWriter::open()
{
    const QFileInfo target(m_path);
    // As CsvWriter: the question before replacing a file named the link, not where it points.
    if (target.isSymbolicLink()) {
        m_error = QStringLiteral("这个名字是一个指向别处文件的链接，为了不覆盖它所指向的文件，"
                                 "没有保存。请换一个文件名：%1")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // Made owner-only by QTemporaryFile; the library writes into the same file and keeps that.
    m_temporary = std::make_unique<QTemporaryFile>(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!m_temporary->open()) {
        m_error = QStringLiteral("无法在这个文件夹中保存文件，请检查是否有写入权限：%1")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_temporary->close();
    // The library's constant-memory mode streams the rows, but writes its texts inline in the
    // cells, which liborcus (and so this program's own import) does not read: unless asked,
    // the texts go to the shared table, as spreadsheet programs write them. The rows it streams
    // wait in a file beside the target, where there is room for the target too (a temporary
    // folder may be memory).
    const QByteArray temporaryPath = QFile::encodeName(m_temporary->fileName());
    lxw_workbook_options options = {};
    if (m_texts == Texts::InCells) {
        m_rowsFolder = QFile::encodeName(target.absolutePath());
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_rowsFolder.data();
    }
    m_workbook = workbook_new_opt(temporaryPath.constData(), &options);
    const QByteArray name = m_sheetName.toUtf8();
    m_sheet = m_workbook ? workbook_add_worksheet(m_workbook, name.constData()) : nullptr;
    if (!m_sheet) {
        m_error = QStringLiteral("无法在这个文件夹中保存文件，请检查是否有写入权限：%1")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_header = workbook_add_format(m_workbook);
    format_set_bold(m_header);
    m_date = workbook_add_format(m_workbook);
    format_set_num_format(m_date, "yyyy-mm-dd");
    worksheet_freeze_panes(m_sheet, 1, 0);
    return true;
}

void XlsxWriter::writeRow(const QStringList& cells)
{
    if (!m_sheet)
        return;
    for (int column = 0; column < cells.size(); ++column)
        writeCell(column, cells[column], m_row == 0 ? m_header : nullptr);
    ++m_row;
}

void XlsxWriter::writeCell(int column, const QString& text, lxw_format* format)
{
    if (text.isEmpty())
        return;
    lxw_error written = LXW_NO_ERROR;
    const lxw_row_t row = lxw_row_t(m_row);
    const lxw_col_t col = lxw_col_t(column);
    // Spreadsheets count days from 1900 on: an earlier day (100年1月1日 stands for an unreadable
    // one) stays the text the program shows.
    QDate date = m_row == 0 ? QDate() : parseDateText(text);
    if (date.isValid() && date.year() < 1900)
        date = QDate();
    const std::optional<double> found =
        m_row > 0 && m_numberColumns.contains(column) ? wholeAmount(text) : std::nullopt;
    const bool isAmount = found.has_value();
    const double amount = found.value_or(0);
    if (date.isValid()) {
        lxw_datetime when = {date.year(), date.month(), date.day(), 0, 0, 0};
        written = worksheet_write_datetime(m_sheet, row, col, &when, m_date);
        noteWidth(column, date.toString(Qt::ISODate));
    } else if (isAmount) {
        written = worksheet_write_number(m_sheet, row, col, amount, format);
        noteWidth(column, formatNumberText(amount));
    } else {
        // Always a string: the library's write_string never reads the text as a formula.
        const QByteArray bytes = cellBytes(text);
        written = worksheet_write_string(m_sheet, row, col, bytes.constData(), format);
        noteWidth(column, text.section(u'\n', 0, 0));
    }
    if (written != LXW_NO_ERROR)
        m_failed = true;
}

void XlsxWriter::noteWidth(int column, const QString& shown)
{
    while (m_widths.size() <= column)
        m_widths.append(kNarrowestColumn);
    // A bold header is a little wider than the same text in the rows.
    const int width = displayWidth(shown) + (m_row == 0 ? 3 : 2);
    m_widths[column] = qMax(m_widths[column], qMin(width, kWidestColumn));
}

bool XlsxWriter::commit()
{
    if (!m_workbook)
        return false;
    for (int column = 0; column < m_widths.size(); ++column)
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column],
                             nullptr);
    const lxw_error closed = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (closed != LXW_NO_ERROR || m_failed || !isWhole(m_temporary->fileName())
        || !diskWrites::flushToDisk(m_temporary->fileName())
        || !diskWrites::replaceFile(m_temporary->fileName(), m_path)) {
        m_error = QStringLiteral("文件没有保存完整，可能是磁盘空间不足或没有写入权限：%1")
                      .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_temporary->setAutoRemove(false);
    return true;
}
