#pragma once

#include "db/Value.h"
#include "os/OdbcApi.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What both ODBC cursors share: the columns of a result and how each kind of column is read.
namespace odbcCells {

enum class Reading { Text, Integer, Single, Double, Date, Truth, Bytes };

struct Column {
    QString name;
    SQLSMALLINT type;
    Reading reading;
};

// The result's columns as the driver describes them.
std::vector<Column> describe(SQLHSTMT statement);

// Reads a text (SQL_C_WCHAR) or binary (SQL_C_BINARY) cell of the positioned row whole, piece
// by piece; false when the driver fails or reports a length that is no length.
bool readLong(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, QByteArray& data,
              bool& isNull);

// A length the driver reported for a cell: the data's length, NULL, "more than the buffer
// without a total", or (any other negative number) nothing to trust.
inline bool isTrustedLength(SQLLEN indicator)
{
    return indicator >= 0 || indicator == SQL_NULL_DATA || indicator == SQL_NO_TOTAL;
}

// Text as ODBC hands it out, UTF-16 in host order; a leading U+FEFF is kept as part of the text
// (QString::fromUtf16 would take it for a byte order mark and drop it).
inline QStringView wideText(const char* data, qsizetype bytes)
{
    return QStringView(reinterpret_cast<const QChar*>(data), bytes / 2);
}

Value dateOf(const SQL_TIMESTAMP_STRUCT& stamp);

} // namespace odbcCells
