#pragma once

#include "db/Database.h"

#include <QStringList>

// Every row of both tables as display texts, customers first, each in the order of its number:
// what a test compares before and after to see that nothing else changed. Cells are joined by
// the record separator U+001E, which no test puts in a value.
inline QStringList storedRows(Database& db)
{
    QStringList rows;
    const std::pair<const char*, int> tables[] = {{"select * from khxx order by bh", 12},
                                                  {"select * from lb order by bh", 2}};
    for (const auto& [sql, columns] : tables) {
        for (Recordset result = db.query({QString::fromLatin1(sql), {}}); !result.atEnd();
             result.next()) {
            QStringList cells;
            for (int column = 1; column <= columns; ++column)
                cells << result.field(column).toDisplayText();
            rows << cells.join(QChar(0x1e));
        }
    }
    return rows;
}
