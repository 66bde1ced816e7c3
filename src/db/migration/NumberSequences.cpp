#include "db/migration/NumberSequences.h"

#include "db/Database.h"
#include "db/migration/MigratedTables.h"

namespace numberSequences {

std::optional<qint64> highestGiven(Database& database, const MigratedTable& migrated)
{
    const QString& table = migrated.name;
    Statement statement;
    switch (database.dialect()) {
    case Dialect::Sqlite:
        statement = {QStringLiteral("select seq from sqlite_sequence where name = ?"),
                     {Value::text(table)}};
        break;
    case Dialect::PostgreSql:
        // NULL until the sequence gave out its first number.
        statement = {QStringLiteral("select pg_sequence_last_value("
                                    "pg_get_serial_sequence(?, ?)::regclass)"),
                     {Value::text(table), Value::text(migrated.columns.first())}};
        break;
    default:
        return 0;
    }
    Recordset result = database.query(statement);
    if (!result.isOpen())
        return std::nullopt;
    return result.atEnd() ? 0 : result.field(1).toCount();
}

bool continueAfter(Database& database, const MigratedTable& migrated, qint64 highest)
{
    const Value name = Value::text(migrated.name);
    const Value number = Value::text(migrated.columns.first());
    switch (database.dialect()) {
    case Dialect::Sqlite:
        // AUTOINCREMENT never gives out a number at or below the one kept here.
        return database.execute(
                   {QStringLiteral("delete from sqlite_sequence where name = ?"), {name}})
               && (highest <= 0
                   || database.execute({QStringLiteral("insert into sqlite_sequence (name, seq) "
                                                       "values (?, ?)"),
                                        {name, Value::integer(highest)}}));
    case Dialect::PostgreSql: {
        // setval with is_called false hands out the value itself next: 1 for an empty table.
        if (highest > 0)
            return database
                .query({QStringLiteral("select setval(pg_get_serial_sequence(?, ?), ?)"),
                        {name, number, Value::integer(highest)}})
                .isOpen();
        return database
            .query({QStringLiteral("select setval(pg_get_serial_sequence(?, ?), 1, false)"),
                    {name, number}})
            .isOpen();
    }
    default:
        return true;
    }
}

bool carryOver(Database& source, Database& target, const QList<qint64>& copiedHighest)
{
    for (qsizetype i = 0; i < migratedTables().size(); ++i) {
        const MigratedTable& table = migratedTables()[i];
        const std::optional<qint64> given = highestGiven(source, table);
        if (!given || !continueAfter(target, table, std::max(*given, copiedHighest.value(i))))
            return false;
    }
    return true;
}

} // namespace numberSequences
