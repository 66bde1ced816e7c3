#pragma once

#include "db/Connection.h"
#include "db/odbc/OdbcCells.h"
#include "db/odbc/OdbcHandles.h"
#include "db/odbc/OdbcParameters.h"

#include <memory>
#include <vector>

// Rows of one executed ODBC statement, fetched a block at a time into bound column arrays: one
// driver call per block instead of one per cell, which is most of the cost of reading a long
// list from a shared server. Texts are bound as UTF-16, the one form every driver hands out
// exactly (a narrow text is in the system's code page on Windows, GBK there, and loses what
// that lacks). A cell longer than its slot is read again, whole, on its own. Needs a driver
// that reads cells of a positioned row of a block (SQL_GD_BLOCK and SQL_GD_BOUND).
class OdbcBlockCursor : public Cursor {
public:
    // Rows fetched per driver call.
    static constexpr SQLULEN blockRows = 1000;
    // UTF-16 units of a text cell kept in its slot; a longer one is read whole on its own.
    static constexpr qsizetype textSlotUnits = 64;

    // Takes an executed statement and the buffers of its bound values.
    OdbcBlockCursor(OdbcHandle statement, OdbcParameters parameters);

    Step fetch() override;
    bool restart() override;
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    QString columnName(int column) const override { return m_columns[column].name; }
    Value value(int column) const override;
    bool appendUtf8(int column, QByteArray& out) const override;
    QDate day(int column) const override;

private:
    struct Slots {
        SQLSMALLINT cType = 0;
        SQLLEN width = 0; // bytes of one row's slot
        // Not value-initialised: only the rows a block fills are ever touched.
        std::unique_ptr<char[]> data;
        std::unique_ptr<SQLLEN[]> lengths;
        // The current row's cell when it did not fit its slot, read whole.
        QByteArray whole;
        bool isWhole = false;
    };

    bool bind();
    Step fetchBlock();
    // Checks the current row's lengths and reads the cells too long for their slots.
    bool settleRow();
    const char* cell(int column) const;
    qsizetype cellBytes(int column) const;
    bool isNull(int column) const;

    OdbcHandle m_statement;
    OdbcParameters m_parameters;
    std::vector<odbcCells::Column> m_columns;
    std::vector<Slots> m_slots;
    std::unique_ptr<SQLUSMALLINT[]> m_rowStatus;
    SQLULEN m_fetched = 0; // rows in the current block
    SQLULEN m_row = 0;     // the current row within it
    bool m_bound = false;
};
