#pragma once

#include "db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

// Rows for PostgreSQL to take apart itself, as one bound JSON text: `rows` objects of the
// columns named, the values given row after row (json_populate_recordset reads them into the
// table's own types). psqlODBC converts and sends each bound value on its own, which made a
// thousand values per statement cost far more than the rows themselves; one JSON text costs
// about what its bytes do. A day is written as its day, a time of day to the second, a NULL as
// null.
QString jsonRows(const QStringList& columns, const QList<Value>& values, int rows);
