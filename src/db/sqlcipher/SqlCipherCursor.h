#pragma once

#include "db/Connection.h"

#include <vector>

struct sqlite3_stmt;

// Rows of one prepared and bound SQLite statement. Columns declared as dates read back as
// dates; everything else as SQLite stored it.
class SqlCipherCursor : public Cursor {
public:
    // Takes ownership of a statement whose values are already bound.
    explicit SqlCipherCursor(sqlite3_stmt* statement);
    ~SqlCipherCursor() override;

    Step fetch() override;
    bool restart() override;
    int columnCount() const override { return static_cast<int>(m_names.size()); }
    QString columnName(int column) const override { return m_names[column]; }
    Value value(int column) const override;
    bool appendUtf8(int column, QByteArray& out) const override;
    std::optional<QByteArrayView> storedUtf8(int column) const override;
    QDate day(int column) const override;

private:
    // The current row's text in a column that holds one.
    QByteArrayView storedText(int column) const;

    sqlite3_stmt* m_statement;
    std::vector<QString> m_names;
    std::vector<bool> m_isDate;
};
