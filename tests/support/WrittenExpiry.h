#pragma once

#include "db/Database.h"

#include <QString>

// Expiries as older versions and other tools wrote them, stored exactly so. The embedded file
// keeps any text in its date column. A server's date column holds only what PostgreSQL reads
// as a date (infinity, a day before Christ, a year past 9999 among them); for any other text the
// column is made a text column first, as some shared databases have it.
namespace writtenExpiry {

// Makes the expiry column able to hold `text` as written, bound as a text (which the server
// reads in the column's own type); false when it could not.
inline bool makeRoomFor(Database& db, const QString& text)
{
    if (db.dialect() != Dialect::PostgreSql)
        return true;
    if (db.query({QStringLiteral("select cast(? as date)"), {Value::text(text)}}).isOpen())
        return true;
    return db.execute({QStringLiteral("alter table khxx alter column gmrq type text"), {}});
}

// The server's column a date column again, as the schema makes it; its customers go with it.
inline bool restoreColumn(Database& db)
{
    if (db.dialect() != Dialect::PostgreSql)
        return true;
    return db.execute({QStringLiteral("delete from khxx"), {}})
           && db.execute({QStringLiteral("alter table khxx alter column gmrq type date "
                                         "using cast(gmrq as date)"),
                          {}});
}

} // namespace writtenExpiry
