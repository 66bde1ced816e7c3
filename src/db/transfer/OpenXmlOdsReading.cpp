#include "common/TextHelpers.h"
#include "db/transfer/ImportLimits.h"
#include "db/transfer/OrcusSheet.h"
#include "db/transfer/OrcusStyles.h"
#include "db/transfer/WorkbookReading.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/sax_parser.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <zip.h>

#include <cctype>
#include <stdexcept>

namespace iface = orcus::spreadsheet::iface;
using orcusImport::col_t;
using orcusImport::qText;
using orcusImport::RawCell;
using orcusImport::Refusal;
using orcusImport::row_t;
using orcusImport::Sheet;
using orcusImport::Styles;

namespace {

class Settings : public iface::import_global_settings {
public:
    // Day 0 of the workbook: 1899-12-30 in the 1900 date system (the one that counts a 29th of
    // February 1900, so that every day from March 1900 on comes out right), 1904-01-01 in the
    // 1904 one.
    QDate origin{1899, 12, 30};

    void set_origin_date(int year, int month, int day) override
    {
        const QDate date(year, month, day);
        if (date.isValid())
            origin = date;
    }
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t grammar) override
    {
        m_grammar = grammar;
    }
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override
    {
        return m_grammar;
    }
    void set_character_set(orcus::character_set_t) override {}

private:
    orcus::spreadsheet::formula_grammar_t m_grammar =
        orcus::spreadsheet::formula_grammar_t::unknown;
};

// An .xlsx file writes a character XML cannot hold (a carriage return, a control character) as
// _xHHHH_ and a text that really says _x000D_ as _x005F_x000D_; the library hands the texts
// over as they stand in the file.
QString unescapedOpenXml(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool hex =
            i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_';
        ushort code = 0;
        if (hex)
            code = QStringView(text).mid(i + 2, 4).toUShort(&hex, 16);
        if (hex) {
            out += QChar(code);
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

class SharedStrings : public iface::import_shared_strings {
public:
    std::vector<QString> texts;
    bool openXml = false;

    size_t append(std::string_view s) override
    {
        texts.push_back(openXml ? unescapedOpenXml(qText(s)) : qText(s));
        return texts.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t) override
    {
    }
    void append_segment(std::string_view s) override { m_segments += qText(s); }
    size_t commit_segments() override
    {
        texts.push_back(openXml ? unescapedOpenXml(m_segments) : m_segments);
        m_segments.clear();
        return texts.size() - 1;
    }

private:
    QString m_segments;
};

// Cell references as an .xlsx file writes them ("B12", "A1:J1"), for the merged cells and the
// formulas' positions.
class References : public iface::import_reference_resolver {
public:
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override
    {
        orcus::spreadsheet::src_address_t at{0, 0, 0};
        size_t i = 0;
        col_t column = 0;
        while (i < address.size() && address[i] == '$')
            ++i;
        for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i) {
            column = column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
            // Far beyond any sheet: refused with the cell it is in.
            if (column > 100000)
                break;
        }
        while (i < address.size() && address[i] == '$')
            ++i;
        row_t row = 0;
        for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i) {
            row = row * 10 + (address[i] - '0');
            if (row > 100000000)
                break;
        }
        if (column == 0 || row == 0)
            throw std::invalid_argument("no cell reference");
        at.column = column - 1;
        at.row = row - 1;
        return at;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override
    {
        const size_t colon = range.find(':');
        const orcus::spreadsheet::src_address_t first = resolve_address(range.substr(0, colon));
        const orcus::spreadsheet::src_address_t last =
            colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1));
        return {first, last};
    }
};

class Factory : public iface::import_factory {
public:
    Factory(const QString& path, int wanted)
        : m_kept(path, true), m_wanted(wanted), m_other(path, false)
    {
        m_kept.setStrings(&m_strings.texts);
    }

    QStringList names;
    Settings settings;
    SharedStrings m_strings;
    Styles styles;
    Sheet m_kept;

    iface::import_global_settings* get_global_settings() override { return &settings; }
    iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    iface::import_styles* get_styles() override { return &styles; }
    iface::import_reference_resolver*
    get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override
    {
        return &m_references;
    }
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index,
                                      std::string_view name) override
    {
        names.append(qText(name));
        if (index == m_wanted) {
            m_kept.name = names.back();
            return &m_kept;
        }
        return &m_other;
    }
    iface::import_sheet* get_sheet(std::string_view name) override
    {
        return qText(name) == m_kept.name && !m_kept.name.isEmpty() ? &m_kept : &m_other;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override
    {
        return index == m_wanted ? &m_kept : &m_other;
    }
    void finalize() override {}

private:
    int m_wanted;
    Sheet m_other;
    References m_references;
};

QString cellText(const RawCell& cell, const Styles& styles, const QDate& origin)
{
    switch (cell.kind) {
    case RawCell::Kind::Text:
    case RawCell::Kind::Date:
        return cell.text;
    case RawCell::Kind::Number:
        break;
    }
    const bool date = cell.format >= 0 && size_t(cell.format) < styles.dateFormats.size()
                      && styles.dateFormats[size_t(cell.format)];
    // Days before 1900 or after 9999 are no dates a spreadsheet shows: the number stands.
    if (date && cell.number >= 1 && cell.number < 3000000) {
        // The 1900 system's first two months count from a day earlier: it has a 29th of
        // February 1900, which no calendar has.
        QDate day = origin.addDays(qint64(cell.number));
        if (origin == QDate(1899, 12, 30) && cell.number < 61)
            day = day.addDays(1);
        if (day.isValid())
            return day.toString(Qt::ISODate);
    }
    return spreadsheetNumberText(cell.number);
}

enum class ArchiveKind { OpenXml, Ods };

// What the archive holds, as far as it is known before the library reads it.
struct ArchiveLook {
    ArchiveKind kind = ArchiveKind::OpenXml;
    // An .xlsx file counts its days from 1904 when its workbook part says so; the library
    // reads the numbers of the date cells but not which system they count in.
    bool days1904 = false;
};

// Finds date1904="1" (or "true") on the workbook part's properties.
class DateSystemHandler : public orcus::sax_handler {
public:
    bool days1904 = false;
    void attribute(const orcus::sax::parser_attribute& attribute)
    {
        if (attribute.name == "date1904")
            days1904 = attribute.value == "1" || attribute.value == "true";
    }
};

// The workbook part of an .xlsx archive, when it is no larger than such a part ever is.
bool countsFrom1904(zip_t* archive)
{
    constexpr zip_uint64_t kLargestWorkbookPart = 4 * 1024 * 1024;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, "xl/workbook.xml", 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > kLargestWorkbookPart)
        return false;
    zip_file_t* part = zip_fopen(archive, "xl/workbook.xml", 0);
    if (!part)
        return false;
    std::string text(size_t(stat.size), '\0');
    const zip_int64_t read = zip_fread(part, text.data(), stat.size);
    zip_fclose(part);
    if (read < 0)
        return false;
    text.resize(size_t(read));
    DateSystemHandler handler;
    try {
        orcus::sax_parser<DateSystemHandler> parser(text.data(), text.size(), handler);
        parser.parse();
    } catch (const std::exception&) {
        // The library's reading of the whole file says what is wrong with it.
    }
    return handler.days1904;
}

// Looks into the archive before the library reads it: which kind of workbook it holds, and
// whether its parts expand to more than the bounds allow (a ZIP bomb expands to gigabytes from
// a few kilobytes; a table of hundreds of megabytes of texts is no customer list).
std::optional<ArchiveLook> lookIntoArchive(const QString& path, QString& error)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        error = workbookReading::notASpreadsheet(path);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    const qint64 fileSize = QFileInfo(path).size();
    std::optional<ArchiveKind> kind;
    qint64 total = 0;
    bool tooLarge = count > ImportLimits::mostSpreadsheetParts;
    bool damaged = false;
    for (zip_int64_t i = 0; i < count && !tooLarge; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_NAME)) {
            tooLarge = true;
            break;
        }
        // A part that claims more packed bytes than the whole file holds was never written by
        // a spreadsheet program, and the library would set that much memory aside to read it.
        if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size > zip_uint64_t(fileSize)) {
            damaged = true;
            break;
        }
        const std::string_view name(stat.name);
        if (name == "xl/workbook.xml")
            kind = ArchiveKind::OpenXml;
        else if (name == "content.xml" && !kind)
            kind = ArchiveKind::Ods;
        total += qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(INT64_MAX / 2)));
        if (qint64(stat.size) > ImportLimits::largestSpreadsheetPart || stat.size > INT64_MAX / 2
            || total > ImportLimits::largestSpreadsheetContent)
            tooLarge = true;
    }
    const bool days1904 =
        kind == ArchiveKind::OpenXml && !tooLarge && !damaged && countsFrom1904(archive);
    zip_discard(archive);
    if (damaged) {
        error = QStringLiteral("文件“%1”已损坏（其中记录的大小与文件不符），没有读取。"
                               "请在电子表格程序中打开它另存一份，再导入。")
                    .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    if (tooLarge) {
        error = QStringLiteral("文件“%1”展开后超过 %2 MB，不像一份客户名单，没有读取。"
                               "请在电子表格程序中只留下要导入的工作表后另存，再导入。")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(ImportLimits::largestSpreadsheetContent / (1024 * 1024));
        return std::nullopt;
    }
    if (!kind) {
        error = workbookReading::notASpreadsheet(path);
        return std::nullopt;
    }
    return ArchiveLook{*kind, days1904};
}

} // namespace

namespace workbookReading {

SheetContent readOpenXmlOrOds(const QString& path, int sheetIndex)
{
    SheetContent content;
    const std::optional<ArchiveLook> look = lookIntoArchive(path, content.error);
    if (!look)
        return content;

    Factory factory(path, sheetIndex);
    try {
        const std::string file = QFile::encodeName(path).toStdString();
        if (look->kind == ArchiveKind::OpenXml) {
            factory.m_strings.openXml = true;
            orcus::orcus_xlsx reader(&factory);
            reader.read_file(file);
        } else {
            orcus::orcus_ods reader(&factory);
            reader.read_file(file);
        }
    } catch (const Refusal& refusal) {
        content.error = refusal.message;
        return content;
    } catch (const std::exception&) {
        content.error = notASpreadsheet(path);
        return content;
    }
    content.sheetNames = factory.names;
    if (sheetIndex >= factory.names.size()) {
        content.error = notASpreadsheet(path);
        return content;
    }
    factory.m_kept.ordered();
    content.merges = factory.m_kept.properties.merges;
    const QDate origin = look->days1904 ? QDate(1904, 1, 1) : factory.settings.origin;
    // Each row is let go of as it is turned into texts, so that the sheet is held once, not
    // twice.
    content.rows.reserve(factory.m_kept.rows.size());
    for (Sheet::Row& row : factory.m_kept.rows) {
        std::vector<std::pair<col_t, RawCell>> columns = std::move(row.cells);
        SourceRow sourceRow;
        sourceRow.position = qint64(row.row) + 1;
        const int width = columns.empty() ? 0 : int(columns.back().first) + 1;
        sourceRow.cells.resize(width);
        bool anything = false;
        for (const auto& [col, cell] : columns) {
            QString text = cellText(cell, factory.styles, origin);
            anything = anything || !text.trimmed().isEmpty();
            sourceRow.cells[col] = std::move(text);
        }
        if (anything)
            content.rows.push_back(std::move(sourceRow));
    }
    return content;
}

} // namespace workbookReading
