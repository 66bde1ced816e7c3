#include "db/migration/TableCopy.h"

#include "db/Database.h"
#include "db/JsonRows.h"

namespace {

// Rows per batch to PostgreSQL: a batch takes a few milliseconds, so the progress bar moves and
// Cancel answers at once.
constexpr int serverBatchRows = 500;
// SQLite binds at most 999 values in one statement in the versions still shipped, so a
// multi-row insert there holds that many values at most.
constexpr int sqliteVariableLimit = 999;

QString insertText(const MigratedTable& table, int rows)
{
    const QString oneRow =
        u'(' + QStringList(table.columns.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(table.name, table.columns.join(QStringLiteral(", ")),
             QStringList(rows, oneRow).join(u','));
}

// A batch for PostgreSQL travels as one bound parameter, a JSON array of rows that the server
// takes apart itself: psqlODBC converts and sends each bound value on its own, which made a
// thousand times more values per batch cost far more than the rows themselves.
QString serverInsertText(const MigratedTable& table)
{
    const QString columns = table.columns.join(QStringLiteral(", "));
    return QStringLiteral("insert into %1 (%2) select %2 from json_populate_recordset(null::%1, "
                          "?::json)")
        .arg(table.name, columns);
}

} // namespace

TableCopy::TableCopy(Database& source, Database& target) : m_source(source), m_target(target) {}

bool TableCopy::copy(qint64 doneBefore, qint64 total, const MigrationProgress& progress)
{
    m_highest.clear();
    m_unreadableDays.clear();
    qint64 done = doneBefore;
    for (const MigratedTable& table : migratedTables()) {
        if (!copyTable(table, done, total, progress))
            return false;
    }
    return true;
}

bool TableCopy::copyTable(const MigratedTable& table, qint64& done, qint64 total,
                          const MigrationProgress& progress)
{
    qint64 highest = 0;
    Recordset rows = m_source.query({table.selectAll(), {}});
    if (!rows.isOpen()) {
        m_error = QStringLiteral("无法读取本来的数据表 %1。").arg(table.name);
        return false;
    }
    const int columns = int(table.columns.size());
    const int batchRows =
        m_target.dialect() == Dialect::PostgreSql ? serverBatchRows : sqliteVariableLimit / columns;
    QList<Value> values;
    values.reserve(batchRows * columns);
    int batched = 0;
    for (; !rows.atEnd(); rows.next()) {
        const qint64 bh = rows.field(1).toCount();
        highest = std::max(highest, bh);
        values.append(Value::integer(bh));
        for (int column = 1; column < columns; ++column) {
            const Value stored = storedValue(rows, column + 1);
            const Value migrated = migratedValue(stored, table.kinds[column]);
            if (migrated.isNull() && !stored.isNull())
                m_unreadableDays.append(QStringLiteral("第 %1 号的%2：“%3”")
                                            .arg(bh)
                                            .arg(table.labels[column], stored.toDisplayText()));
            values.append(migrated);
        }
        if (++batched < batchRows)
            continue;
        if (!insertBatch(table, values, batched))
            return false;
        done += batched;
        values.clear();
        batched = 0;
        if (progress && !progress(done, total)) {
            m_cancelled = true;
            return false;
        }
    }
    // A read that broke off looks like the end here; the check afterwards counts the rows.
    rows.close();
    if (batched > 0 && !insertBatch(table, values, batched))
        return false;
    done += batched;
    m_highest.append(highest);
    // Told only when it moved: a table left empty (a ledger not begun) moves nothing.
    if (batched > 0 && progress && !progress(done, total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}

bool TableCopy::insertBatch(const MigratedTable& table, const QList<Value>& values, int rows)
{
    const Statement statement =
        m_target.dialect() == Dialect::PostgreSql
            ? Statement{serverInsertText(table),
                        {Value::text(jsonRows(table.columns, values, rows))}}
            : Statement{insertText(table, rows), values};
    if (m_target.execute(statement))
        return true;
    m_error = QStringLiteral("无法把数据写入目标数据库的数据表 %1。").arg(table.name);
    return false;
}
