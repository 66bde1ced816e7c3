#pragma once

#include "db/Connection.h"
#include "db/odbc/OdbcCells.h"
#include "db/odbc/OdbcHandles.h"
#include "db/odbc/OdbcParameters.h"

#include <vector>

// Rows of one executed ODBC statement, fetched one at a time and read whole, column by column,
// because drivers only promise SQLGetData in increasing column order. For drivers that cannot
// read a long cell out of a block of rows (OdbcBlockCursor).
class OdbcCursor : public Cursor {
public:
    // Takes an executed statement and the buffers of its bound values.
    OdbcCursor(OdbcHandle statement, OdbcParameters parameters);

    Step fetch() override;
    bool restart() override;
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    QString columnName(int column) const override { return m_columns[column].name; }
    Value value(int column) const override { return m_row[column]; }

private:
    bool readColumn(SQLUSMALLINT number, odbcCells::Reading reading, Value& value);

    OdbcHandle m_statement;
    OdbcParameters m_parameters;
    std::vector<odbcCells::Column> m_columns;
    std::vector<Value> m_row;
};
