#include "db/Categories.h"

#include "db/Recordset.h"

namespace {

// The names of the first version's file, which every database in use has.
constexpr QLatin1StringView tableName("lb");
constexpr QLatin1StringView numberColumnName("bh");
constexpr QLatin1StringView nameColumnName("fl");

} // namespace

QLatin1StringView Categories::table() { return tableName; }

QLatin1StringView Categories::numberColumn() { return numberColumnName; }

QLatin1StringView Categories::nameColumn() { return nameColumnName; }

Categories::Columns::Columns(const Recordset& result)
    : m_number(result.position(numberColumnName)), m_name(result.position(nameColumnName))
{
}

CategoryRecord Categories::record(const Recordset& row, const Columns& columns)
{
    return {row.field(columns.number()).toCount(), row.field(columns.name()).toDisplayText()};
}
