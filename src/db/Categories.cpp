/*
 * Turns rows of the category table into CategoryRecord values: Columns finds both positions by
 * name once, and record reads the current row through them.
 */
#include "db/Categories.h"

#include "db/Recordset.h"

namespace {

// The names of the first version's file, which every database in use has.
constexpr QLatin1StringView categoryTableName("lb");
constexpr QLatin1StringView categoryNumberColumn("bh");
constexpr QLatin1StringView categoryNameColumn("fl");

} // namespace

QLatin1StringView Categories::table() { return categoryTableName; }

QLatin1StringView Categories::numberColumn() { return categoryNumberColumn; }

QLatin1StringView Categories::nameColumn() { return categoryNameColumn; }

Categories::Columns::Columns(const Recordset& result)
    : m_number(result.position(categoryNumberColumn)), m_name(result.position(categoryNameColumn))
{
}

// The columns must come from the same result as the row; reusing them over many rows saves a name
// lookup per row.
CategoryRecord Categories::record(const Recordset& row, const Columns& columns)
{
    return {row.field(columns.number()).toCount(), row.field(columns.name()).toDisplayText()};
}
