#include "db/migration/CopyCheck.h"

#include "db/Database.h"
#include "db/migration/RowDigest.h"

namespace {

// Progress is told about every so many rows: often enough for the bar, rarely enough to cost
// nothing.
constexpr qint64 progressStep = 500;

QString tableLabel(const MigratedTable& table)
{
    if (table.name == QLatin1String("lb"))
        return QStringLiteral("空间类型");
    return table.name == QLatin1String("khxx") ? QStringLiteral("客户") : QStringLiteral("账目");
}

// The first column, by position, where `stored` does not hold what the copy meant to write;
// -1 when every field matches.
int firstDifference(const MigratedTable& table, const QList<Value>& meant, const Recordset& stored)
{
    for (int column = 1; column < int(table.columns.size()); ++column) {
        if (!sameMigratedValue(meant[column], storedValue(stored, column + 1), table.kinds[column]))
            return column;
    }
    return -1;
}

} // namespace

CopyCheck::CopyCheck(Database& source, Database& target) : m_source(source), m_target(target) {}

bool CopyCheck::matches(qint64 doneBefore, qint64 total, const MigrationProgress& progress)
{
    qint64 done = doneBefore;
    for (const MigratedTable& table : migratedTables()) {
        if (!compareTable(table, done, total, progress))
            return false;
    }
    return true;
}

bool CopyCheck::compareTable(const MigratedTable& table, qint64& done, qint64 total,
                             const MigrationProgress& progress)
{
    // Reading every field back through ODBC costs more than the copy itself; PostgreSQL sends
    // a digest per row instead, and only a row whose digest differs is read in full.
    const bool byDigest = m_target.dialect() == Dialect::PostgreSql;
    const Statement select{table.selectAll(), {}};
    Recordset expected = m_source.query(select);
    Recordset stored =
        m_target.query(byDigest ? Statement{rowDigest::serverSelect(table), {}} : select);
    if (!expected.isOpen() || !stored.isOpen()) {
        m_difference = QStringLiteral("无法读取数据表 %1 来核对。").arg(table.name);
        return false;
    }
    const int columns = int(table.columns.size());
    const qint64 doneBefore = done;
    QList<Value> meant(columns);
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    for (; !expected.atEnd() && !stored.atEnd(); expected.next(), stored.next()) {
        ++sourceRows;
        ++targetRows;
        const qint64 bh = expected.field(1).toCount();
        if (stored.field(1).toCount() != bh) {
            m_difference =
                QStringLiteral("核对发现%1编号不一致：本来是第 %2 号，迁移后是第 %3 号。")
                    .arg(tableLabel(table))
                    .arg(bh)
                    .arg(stored.field(1).toCount());
            return false;
        }
        for (int column = 1; column < columns; ++column)
            meant[column] = migratedValue(storedValue(expected, column + 1), table.kinds[column]);
        int differs = -1;
        if (!byDigest) {
            differs = firstDifference(table, meant, stored);
        } else {
            const QByteArray digest = rowDigest::of(table, meant);
            if (digest.isEmpty() || stored.field(2).textValue().toLatin1() != digest) {
                const Recordset whole = m_target.query({table.selectOne(), {Value::integer(bh)}});
                if (!whole.isOpen() || whole.atEnd()) {
                    m_difference = QStringLiteral("无法读取数据表 %1 来核对。").arg(table.name);
                    return false;
                }
                differs = firstDifference(table, meant, whole);
            }
        }
        if (differs >= 0) {
            m_difference = QStringLiteral("核对发现第 %1 号%2的“%3”与本来的不一致。")
                               .arg(bh)
                               .arg(tableLabel(table), table.labels[differs]);
            return false;
        }
        if (++done % progressStep == 0 && progress && !progress(done, total)) {
            m_cancelled = true;
            return false;
        }
    }
    for (; !expected.atEnd(); expected.next())
        ++sourceRows;
    for (; !stored.atEnd(); stored.next())
        ++targetRows;
    if (sourceRows != targetRows) {
        m_difference = QStringLiteral("核对发现%1数目不一致：本来有 %2 个，迁移后有 %3 个。")
                           .arg(tableLabel(table))
                           .arg(sourceRows)
                           .arg(targetRows);
        return false;
    }
    // Told only when it moved: a table left empty (a ledger not begun) moves nothing.
    if (done > doneBefore && progress && !progress(done, total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}
