#pragma once

#include <QLatin1StringView>
#include <QString>

class Recordset;

// One space type of the category table.
struct CategoryRecord {
    qint64 number = 0;
    QString name;
};

// The category table: the one place that knows its name and its columns.
class Categories {
public:
    static QLatin1StringView table();
    static QLatin1StringView numberColumn();
    static QLatin1StringView nameColumn();

    // Where a result holds the category columns, found by name once; 0 for one it lacks.
    class Columns {
    public:
        explicit Columns(const Recordset& result);
        int number() const { return m_number; }
        int name() const { return m_name; }

    private:
        int m_number = 0;
        int m_name = 0;
    };

    // The current row, its name exactly as stored.
    static CategoryRecord record(const Recordset& row, const Columns& columns);
    static CategoryRecord record(const Recordset& row) { return record(row, Columns(row)); }
};
