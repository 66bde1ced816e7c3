#include "db/odbc/OdbcCells.h"

#include "db/odbc/OdbcHandles.h"

#include <algorithm>

namespace odbcCells {

namespace {

// Currency and decimal columns are read as text.
Reading readingFor(SQLSMALLINT type)
{
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Reading::Integer;
    case SQL_REAL:
        return Reading::Single;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Reading::Double;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return Reading::Date;
    case SQL_BIT:
        return Reading::Truth;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Reading::Bytes;
    default:
        return Reading::Text;
    }
}

} // namespace

std::vector<Column> describe(SQLHSTMT statement)
{
    std::vector<Column> columns;
    SQLSMALLINT count = 0;
    SQLNumResultCols(statement, &count);
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeColW(statement, number, name, SQLSMALLINT(std::size(name)), &nameLength, &type,
                        &size, &digits, &nullable);
        // The length as the driver gives it, kept within the buffer.
        columns.push_back(
            {QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                std::clamp<qsizetype>(nameLength, 0, std::size(name) - 1)),
             type, readingFor(type)});
    }
    return columns;
}

bool readLong(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, QByteArray& data,
              bool& isNull)
{
    const qsizetype terminator = cType == SQL_C_WCHAR ? 2 : 0;
    char buffer[8192];
    data.clear();
    isNull = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN code =
            SQLGetData(statement, number, cType, buffer, sizeof(buffer), &indicator);
        if (code == SQL_NO_DATA)
            return true;
        if (!succeeded(code))
            return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        // Any other negative length is no length: appended, it would read on past the buffer
        // to the next zero byte.
        if (!isTrustedLength(indicator))
            return false;
        const qsizetype room = qsizetype(sizeof(buffer)) - terminator;
        const bool truncated = indicator == SQL_NO_TOTAL || indicator > room;
        data.append(buffer, truncated ? room : qsizetype(indicator));
        if (!truncated)
            return true;
    }
}

Value dateOf(const SQL_TIMESTAMP_STRUCT& s)
{
    return Value::date(
        QDateTime(QDate(s.year, s.month, s.day), QTime(s.hour, s.minute, s.second), Qt::UTC));
}

} // namespace odbcCells
