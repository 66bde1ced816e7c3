/*
 * Receives a workbook's styles through the callbacks of import_styles and keeps one fact per cell
 * format: whether it shows a date. Setters park a value in a pending member, and the matching
 * commit turns it into an entry, resets it and returns the entry's index. commit_cell_xf() looks
 * its number format up by identifier and appends the answer to dateFormats, so a number format
 * with a code of its own has to be committed before the cell formats that refer to it. Fonts,
 * fills, borders and the like are only counted, so that their commits still return distinct
 * indexes.
 */
#pragma once

#include "db/transfer/OrcusSheet.h" // qText

#include <QString>

#include <orcus/spreadsheet/import_interface.hpp>

#include <unordered_map>
#include <vector>

namespace orcusImport {

// Whether a number format shows a date: one of the built-in date formats, or a format code that
// writes a year, a month or a day (not inside quotes or brackets, which hold literal text and
// colours, and not only the minutes of a time).
bool isDateFormat(qsizetype identifier, const QString& code);

// Only what tells a date from a number: the number format of each cell format.
class Styles : public orcus::spreadsheet::iface::import_styles {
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
        // Identifier 164 with the code yyyy-mm-dd lies in no built-in range and is stored as true
        // at its first y.
        m_formatsInOrder.push_back(isDateFormat(m_formatId, m_formatCode));
        // Without an identifier there is no key to store under. A repeated identifier overwrites
        // the earlier entry, so the last one committed counts.
        if (m_formatId >= 0)
            m_formatsById[m_formatId] = m_formatsInOrder.back();
        // Both pending values are dropped, so that a following format that sets only one of them
        // does not inherit the other.
        m_formatId = -1;
        m_formatCode.clear();
        return index;
    }
    void set_xf_number_format(size_t index) override { m_xfFormat = qsizetype(index); }
    size_t commit_cell_xf() override
    {
        bool date = false;
        // A committed format takes precedence over the built-in meaning of its identifier. One
        // that was never committed is judged by the identifier alone: 14 gives a date, 2 does not.
        if (const auto byId = m_formatsById.find(m_xfFormat); byId != m_formatsById.end())
            date = byId->second;
        else
            date = isDateFormat(m_xfFormat, QString());
        // Exactly one entry is added per cell format, which keeps the returned index equal to the
        // position in dateFormats.
        dateFormats.push_back(date);
        // Back to 0, which is outside the built-in date ranges, so that a cell format naming no
        // number format does not take over this one's.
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
    // Returns the count before raising it: 0 for the first font, 1 for the second. The other
    // counting commits do the same.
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
        // The pending number format is shared with commit_cell_xf(), so it is dropped here too: a
        // date format set for a style would otherwise pass to the next cell format. Nothing is
        // added to dateFormats, whose indexes are those of cell formats alone.
        m_xfFormat = 0;
        return m_styleXfs++;
    }
    size_t commit_dxf() override
    {
        // Dropped for the same reason as in commit_cell_style_xf().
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
    // -1 means that no identifier was given; it matches no built-in range, so the code alone then
    // decides.
    qsizetype m_formatId = -1;
    QString m_formatCode;
    // Its size before an entry is added is the index that commit_number_format() returns.
    std::vector<bool> m_formatsInOrder;
    std::unordered_map<qsizetype, bool> m_formatsById;
    qsizetype m_xfFormat = 0;
    // Each is the next index its commit returns; no style data is stored behind it.
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0, m_styleXfs = 0, m_dxfs = 0,
           m_cellStyles = 0;
};

} // namespace orcusImport
