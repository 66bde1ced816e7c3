#include "db/transfer/XlsxWriter.h"

#include "common/TextHelpers.h"
#include "db/MoneySum.h"
#include "db/transfer/SavedFileMessages.h"
#include "os/DiskWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A spreadsheet cell holds at most this many characters, counted in UTF-16 as spreadsheets (and
// ImportLimits::longestCell) count them, and the library refuses a longer text rather than write
// it. The program keeps no longer text; one that came in some other way is cut there rather than
// lose the whole export.
constexpr qsizetype kLongestCellCharacters = 32767;
// Columns are fitted to their contents, but a long remark does not make a column wider than a
// screen.
constexpr int kWidestColumn = 60;
constexpr int kNarrowestColumn = 6;

// The amount a number column's text stands for, when the text is wholly one: "12.5", "-3",
// "１２０" (full-width, as a Chinese input method types it). "面议" or "120元" stay texts, so
// that nothing typed is lost in the sheet; an empty cell stays empty. `folded` receives the
// text as it was read: trimmed, in half-width characters.
std::optional<double> wholeAmount(const QString& text, QString& folded)
{
    // Folded in place: a list has hundreds of thousands of amounts, and building the text
    // character by character cost more than reading it.
    folded = text.trimmed();
    for (QChar& c : folded) {
        const char16_t code = c.unicode();
        if (code >= 0xFF01 && code <= 0xFF5E)
            c = QChar(code - 0xFEE0);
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

// A date cell is shown as 2026-12-18: spreadsheets count from 1900, so the year has four digits.
constexpr int kDateWidth = 10;

// How many columns the first line of a text takes on screen: two for each wide Chinese
// character. Only the first line shows in a cell of one line's height.
int displayWidth(QStringView text)
{
    int width = 0;
    for (const QChar c : text) {
        if (c == u'\n')
            break;
        width += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return width;
}

// The text, cut after as many characters as a cell holds, as a nul-ended UTF-8 string in
// `bytes`: one buffer for every cell of the list rather than one allocation per cell.
const char* cellBytes(const QString& text, QStringEncoder& encoder, QByteArray& bytes)
{
    QStringView kept(text);
    if (kept.size() > kLongestCellCharacters) {
        // Never between the two halves of an emoji.
        const qsizetype end = kLongestCellCharacters;
        kept = kept.first(kept[end - 1].isHighSurrogate() ? end - 1 : end);
    }
    const qsizetype room = encoder.requiredSpace(kept.size()) + 1;
    if (bytes.size() < room)
        bytes.resize(room);
    char* end = encoder.appendToBuffer(bytes.data(), kept);
    *end = '\0';
    return bytes.constData();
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
    : m_path(path), m_sheetName(sheetName(listName)), m_texts(texts),
      m_encoder(QStringConverter::Utf8)
{
    for (const int column : numberColumns) {
        if (column < 0)
            continue;
        if (m_isNumberColumn.size() <= column)
            m_isNumberColumn.resize(column + 1);
        m_isNumberColumn[column] = true;
    }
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
        m_error = savedFileMessages::isLink(m_path);
        return false;
    }
    // Made owner-only by QTemporaryFile; the library writes into the same file and keeps that.
    m_temporary = std::make_unique<QTemporaryFile>(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!m_temporary->open()) {
        m_error = savedFileMessages::cannotSaveHere(m_path);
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
        m_error = savedFileMessages::cannotSaveHere(m_path);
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
    const std::optional<double> found = m_row > 0 && !date.isValid() && isNumberColumn(column)
                                            ? wholeAmount(text, m_folded)
                                            : std::nullopt;
    if (date.isValid()) {
        lxw_datetime when = {date.year(), date.month(), date.day(), 0, 0, 0};
        written = worksheet_write_datetime(m_sheet, row, col, &when, m_date);
        noteWidth(column, kDateWidth);
    } else if (found) {
        written = worksheet_write_number(m_sheet, row, col, *found, format);
        // As wide as the amount as typed: the sheet shows it without the zeros a price may end
        // in, never wider.
        noteWidth(column, int(m_folded.size()));
    } else {
        // Always a string: the library's write_string never reads the text as a formula.
        written =
            worksheet_write_string(m_sheet, row, col, cellBytes(text, m_encoder, m_bytes), format);
        noteWidth(column, displayWidth(text));
    }
    if (written != LXW_NO_ERROR)
        m_failed = true;
}

bool XlsxWriter::isNumberColumn(int column) const
{
    return column < m_isNumberColumn.size() && m_isNumberColumn[column];
}

void XlsxWriter::noteWidth(int column, int shownWidth)
{
    while (m_widths.size() <= column)
        m_widths.append(kNarrowestColumn);
    // A bold header is a little wider than the same text in the rows.
    const int width = shownWidth + (m_row == 0 ? 3 : 2);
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
        m_error = savedFileMessages::notWhole(m_path);
        return false;
    }
    m_temporary->setAutoRemove(false);
    return true;
}
