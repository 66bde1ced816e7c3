#pragma once

#include "common/TextHelpers.h"
#include "db/transfer/ImportLimits.h"
#include "db/transfer/SheetContent.h"
#include "db/transfer/WorkbookReading.h"

#include <QString>

#include <orcus/spreadsheet/import_interface.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

// The cells of one sheet as liborcus hands them over, kept until the sheet is read.
namespace orcusImport {

using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// A bound gone beyond while the library hands over cells: thrown through the library, which
// cleans up after itself, and caught where reading started.
struct Refusal {
    QString message;
};

// Exactly as in the file: a text may start with U+FEFF, which QString::fromUtf8 would drop.
inline QString qText(std::string_view text)
{
    return exactTextFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
}

// A cell as the library hands it over; what it shows is known once the whole sheet is read (a
// cell's format may come after its value).
struct RawCell {
    enum class Kind : quint8 { Text, Number, Date } kind = Kind::Text;
    qint32 format = -1;
    double number = 0;
    QString text;
};

class Sheet;

class Properties : public orcus::spreadsheet::iface::import_sheet_properties {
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

class Formula : public orcus::spreadsheet::iface::import_formula {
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
class Sheet : public orcus::spreadsheet::iface::import_sheet {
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

    orcus::spreadsheet::iface::import_sheet_properties* get_sheet_properties() override
    {
        return m_keeps ? &properties : nullptr;
    }
    orcus::spreadsheet::iface::import_formula* get_formula() override
    {
        return m_keeps ? &m_formula : nullptr;
    }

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
    // A row repeated in an .ods file (two customers alike, one after the other) comes as its
    // first row and, for each of its cells, the number of rows below that repeat it.
    void fill_down_cells(row_t src_row, col_t src_col, row_t range_size) override
    {
        if (!m_keeps)
            return;
        const RawCell* source = find(src_row, src_col);
        if (!source)
            return;
        const RawCell copy = *source;
        for (row_t below = 1; below <= range_size; ++below)
            put(src_row + below, src_col, copy);
    }
    orcus::spreadsheet::range_size_t get_sheet_size() const override
    {
        // What the spreadsheet programs of today allow; a cell beyond the columns a customer
        // list may have is refused as it comes (put()).
        return {1048576, 16384};
    }

    const RawCell* find(row_t row, col_t col) const
    {
        for (auto at = rows.rbegin(); at != rows.rend(); ++at) {
            if (at->row != row)
                continue;
            for (auto cell = at->cells.rbegin(); cell != at->cells.rend(); ++cell)
                if (cell->first == col)
                    return &cell->second;
            return nullptr;
        }
        return nullptr;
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
        // A few bytes can stand for a great many cells: a row repeated a million times in an
        // .ods file, or the shortest cells an .xlsx sheet can write.
        if (++m_cellCount > ImportLimits::mostSpreadsheetCells)
            throw Refusal{workbookReading::tooManyCells(m_path, name)};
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
    qint64 m_cellCount = 0;
};

} // namespace orcusImport
