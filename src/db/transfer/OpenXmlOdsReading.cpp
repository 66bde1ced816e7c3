#include "common/TextHelpers.h"
#include "db/transfer/ImportLimits.h"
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

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

namespace {

// A bound gone beyond while the library hands over cells: thrown through the library, which
// cleans up after itself, and caught where reading started.
struct Refusal {
    QString message;
};

// Exactly as in the file: a text may start with U+FEFF, which QString::fromUtf8 would drop.
QString qText(std::string_view text)
{
    return exactTextFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

// Whether a number format shows a date: one of the built-in date formats, or a format code that
// writes a year, a month or a day (not inside quotes or brackets, which hold literal text and
// colours, and not only the minutes of a time).
bool isDateFormat(qsizetype identifier, const QString& code)
{
    if ((identifier >= 14 && identifier <= 17) || identifier == 22
        || (identifier >= 27 && identifier <= 36) || (identifier >= 50 && identifier <= 58))
        return true;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket
                 && (c == u'y' || c == u'Y' || c == u'd' || c == u'D' || c == u'e'))
            return true;
    }
    return false;
}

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

// Only what tells a date from a number: the number format of each cell format.
class Styles : public iface::import_styles {
public:
    // Whether the cell format at each index shows a date.
    std::vector<bool> dateFormats;

    void set_number_format_identifier(size_t id) override { m_formatId = qsizetype(id); }
    void set_number_format_code(std::string_view s) override { m_formatCode = qText(s); }
    size_t commit_number_format() override
    {
        // Formats are referred to by their identifier in an .xlsx file and by the order they
        // came in otherwise: both are kept.
        const size_t index = m_formatsInOrder.size();
        m_formatsInOrder.push_back(isDateFormat(m_formatId, m_formatCode));
        if (m_formatId >= 0)
            m_formatsById[m_formatId] = m_formatsInOrder.back();
        m_formatId = -1;
        m_formatCode.clear();
        return index;
    }
    void set_xf_number_format(size_t index) override { m_xfFormat = qsizetype(index); }
    size_t commit_cell_xf() override
    {
        bool date = false;
        if (const auto byId = m_formatsById.find(m_xfFormat); byId != m_formatsById.end())
            date = byId->second;
        else
            date = isDateFormat(m_xfFormat, QString());
        dateFormats.push_back(date);
        m_xfFormat = 0;
        return dateFormats.size() - 1;
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(orcus::spreadsheet::underline_t) override {}
    void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
    void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
    void set_font_underline_type(orcus::spreadsheet::underline_type_t) override {}
    void set_font_underline_color(orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t,
                                  orcus::spreadsheet::color_elem_t) override
    {
    }
    void set_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                        orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override
    {
    }
    void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t) override {}
    void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t) override {}
    void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
    void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
    size_t commit_font() override { return m_fonts++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t) override {}
    void set_fill_fg_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t) override
    {
    }
    void set_fill_bg_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t,
                           orcus::spreadsheet::color_elem_t) override
    {
    }
    size_t commit_fill() override { return m_fills++; }
    void set_border_count(size_t) override {}
    void set_border_style(orcus::spreadsheet::border_direction_t,
                          orcus::spreadsheet::border_style_t) override
    {
    }
    void set_border_color(orcus::spreadsheet::border_direction_t, orcus::spreadsheet::color_elem_t,
                          orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                          orcus::spreadsheet::color_elem_t) override
    {
    }
    void set_border_width(orcus::spreadsheet::border_direction_t, double,
                          orcus::length_unit_t) override
    {
    }
    size_t commit_border() override { return m_borders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return m_protections++; }
    void set_number_format_count(size_t) override {}
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t) override {}
    void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t) override {}
    size_t commit_cell_style_xf() override
    {
        m_xfFormat = 0;
        return m_styleXfs++;
    }
    size_t commit_dxf() override
    {
        m_xfFormat = 0;
        return m_dxfs++;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return m_cellStyles++; }

private:
    qsizetype m_formatId = -1;
    QString m_formatCode;
    std::vector<bool> m_formatsInOrder;
    std::unordered_map<qsizetype, bool> m_formatsById;
    qsizetype m_xfFormat = 0;
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0, m_styleXfs = 0, m_dxfs = 0,
           m_cellStyles = 0;
};

// A cell as the library hands it over; what it shows is known once the whole sheet is read (a
// cell's format may come after its value).
struct RawCell {
    enum class Kind : quint8 { Text, Number, Date } kind = Kind::Text;
    qint32 format = -1;
    double number = 0;
    QString text;
};

class Sheet;

class Properties : public iface::import_sheet_properties {
public:
    QList<SheetContent::Merge> merges;

    void set_column_width(col_t, double, orcus::length_unit_t) override {}
    void set_column_hidden(col_t, bool) override {}
    void set_row_height(row_t, double, orcus::length_unit_t) override {}
    void set_row_hidden(row_t, bool) override {}
    void set_merge_cell_range(const orcus::spreadsheet::range_t& range) override
    {
        // Only merges at the top of a sheet can touch its header; a few hundred are plenty.
        if (merges.size() < 1000)
            merges.append({int(range.first.row) + 1, int(range.last.row) + 1,
                           int(range.first.column), int(range.last.column)});
    }
};

class Formula : public iface::import_formula {
public:
    explicit Formula(Sheet& sheet) : m_sheet(sheet) {}
    void set_position(row_t row, col_t col) override
    {
        m_row = row;
        m_col = col;
        m_cell = RawCell();
        m_empty = true;
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override
    {
        m_cell.text = qText(value);
        m_empty = m_cell.text.isEmpty();
    }
    void set_result_value(double value) override
    {
        m_cell.kind = RawCell::Kind::Number;
        m_cell.number = value;
        m_empty = false;
    }
    void set_result_bool(bool value) override
    {
        m_cell.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        m_empty = false;
    }
    void set_result_empty() override { m_empty = true; }
    void commit() override;

private:
    Sheet& m_sheet;
    row_t m_row = 0;
    col_t m_col = 0;
    RawCell m_cell;
    bool m_empty = true;
};

// The sheet that was asked for; every other sheet of the workbook goes to one that keeps
// nothing.
class Sheet : public iface::import_sheet {
public:
    Sheet(const QString& path, bool keeps) : m_path(path), m_keeps(keeps), m_formula(*this) {}

    QString name;
    // The rows as they came, each with its cells as they came: a sheet comes row after row and
    // each row cell after cell, so this is their order but for a file that jumps (ordered()).
    struct Row {
        row_t row = 0;
        std::vector<std::pair<col_t, RawCell>> cells;
    };
    std::vector<Row> rows;
    Properties properties;

    iface::import_sheet_properties* get_sheet_properties() override
    {
        return m_keeps ? &properties : nullptr;
    }
    iface::import_formula* get_formula() override { return m_keeps ? &m_formula : nullptr; }

    void set_auto(row_t row, col_t col, std::string_view s) override
    {
        RawCell cell;
        cell.text = qText(s);
        put(row, col, std::move(cell));
    }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t sindex) override
    {
        RawCell cell;
        if (m_strings && sindex < m_strings->size())
            cell.text = (*m_strings)[sindex];
        put(row, col, std::move(cell));
    }
    void set_value(row_t row, col_t col, double value) override
    {
        RawCell cell;
        cell.kind = RawCell::Kind::Number;
        cell.number = value;
        put(row, col, std::move(cell));
    }
    void set_bool(row_t row, col_t col, bool value) override
    {
        RawCell cell;
        cell.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        put(row, col, std::move(cell));
    }
    void set_date_time(row_t row, col_t col, int year, int month, int day, int, int,
                       double) override
    {
        RawCell cell;
        cell.kind = RawCell::Kind::Date;
        cell.text = QDate(year, month, day).toString(Qt::ISODate);
        put(row, col, std::move(cell));
    }
    void set_format(row_t row, col_t col, size_t xf_index) override
    {
        if (!m_keeps || col < 0 || col >= ImportLimits::mostColumns)
            return;
        const qint32 format = qint32(qMin<size_t>(xf_index, INT32_MAX));
        // Mostly the format of the cell just given; one given before its value waits for it.
        if (!rows.empty() && rows.back().row == row && !rows.back().cells.empty()
            && rows.back().cells.back().first == col)
            rows.back().cells.back().second.format = format;
        else
            m_formats[{row, col}] = format;
    }
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    void fill_down_cells(row_t, col_t, row_t) override {}
    orcus::spreadsheet::range_size_t get_sheet_size() const override
    {
        // What the spreadsheet programs of today allow; a cell beyond the columns a customer
        // list may have is refused as it comes (put()).
        return {1048576, 16384};
    }

    void put(row_t row, col_t col, RawCell cell)
    {
        if (!m_keeps)
            return;
        if (cell.kind == RawCell::Kind::Text && cell.text.isEmpty())
            return;
        if (col < 0 || col >= ImportLimits::mostColumns)
            throw Refusal{workbookReading::tooManyColumns(m_path, name, qint64(row) + 1)};
        if (cell.text.size() > ImportLimits::longestCell)
            throw Refusal{workbookReading::cellTooLong(m_path, name, qint64(row) + 1, int(col))};
        if (!m_formats.empty())
            if (const auto format = m_formats.find({row, col}); format != m_formats.end()) {
                cell.format = format->second;
                m_formats.erase(format);
            }
        if (rows.empty() || rows.back().row != row) {
            m_jumped = m_jumped || (!rows.empty() && row < rows.back().row);
            rows.push_back({row, {}});
        }
        std::vector<std::pair<col_t, RawCell>>& cells = rows.back().cells;
        m_jumped = m_jumped || (!cells.empty() && col <= cells.back().first);
        cells.emplace_back(col, std::move(cell));
    }

    // The rows in their order and each row's cells in theirs, a cell given twice taken as it
    // was given last.
    void ordered()
    {
        if (!m_jumped)
            return;
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.row < b.row; });
        std::vector<Row> merged;
        for (Row& row : rows) {
            if (!merged.empty() && merged.back().row == row.row)
                std::move(row.cells.begin(), row.cells.end(),
                          std::back_inserter(merged.back().cells));
            else
                merged.push_back(std::move(row));
        }
        for (Row& row : merged) {
            std::stable_sort(row.cells.begin(), row.cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::pair<col_t, RawCell>> last;
            for (auto& cell : row.cells) {
                if (!last.empty() && last.back().first == cell.first)
                    last.back() = std::move(cell);
                else
                    last.push_back(std::move(cell));
            }
            row.cells = std::move(last);
        }
        rows = std::move(merged);
    }

    void setStrings(const std::vector<QString>* strings) { m_strings = strings; }

private:
    QString m_path;
    bool m_keeps;
    Formula m_formula;
    const std::vector<QString>* m_strings = nullptr;
    std::map<std::pair<row_t, col_t>, qint32> m_formats;
    bool m_jumped = false;
};

void Formula::commit()
{
    if (!m_empty)
        m_sheet.put(m_row, m_col, std::move(m_cell));
}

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
    std::optional<ArchiveKind> kind;
    qint64 total = 0;
    bool tooLarge = count > ImportLimits::mostSpreadsheetParts;
    for (zip_int64_t i = 0; i < count && !tooLarge; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_NAME)) {
            tooLarge = true;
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
    const bool days1904 = kind == ArchiveKind::OpenXml && !tooLarge && countsFrom1904(archive);
    zip_discard(archive);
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

// Whether the file is an Office "compound file", the container an encrypted .xlsx is saved in
// (and an .xls).
bool isCompoundFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
           && file.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

} // namespace

namespace workbookReading {

SheetContent readOpenXmlOrOds(const QString& path, int sheetIndex)
{
    SheetContent content;
    if (QFileInfo(path).size() > ImportLimits::largestSpreadsheetFile) {
        content.error = QStringLiteral("文件“%1”超过 %2 MB，不像一份客户名单，没有读取。")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(ImportLimits::largestSpreadsheetFile / (1024 * 1024));
        return content;
    }
    if (isCompoundFile(path)) {
        // An .xls saved under another name reads as what it is; in place of a workbook this
        // container holds an .xlsx or .ods locked with a password (readXls() says so).
        return readXls(path, sheetIndex);
    }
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
