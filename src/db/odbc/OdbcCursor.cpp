#include "db/odbc/OdbcCursor.h"

#include <algorithm>

namespace {

enum class Reading { Text, Integer, Single, Double, Date, Truth, Bytes };

// How a column of an SQL type is read; currency and decimal columns are read as text.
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

// Reads a text or binary column piece by piece; false when the driver fails.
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
        if (indicator < 0 && indicator != SQL_NO_TOTAL)
            return false;
        const qsizetype room = qsizetype(sizeof(buffer)) - terminator;
        const bool truncated = indicator == SQL_NO_TOTAL || indicator > room;
        data.append(buffer, truncated ? room : qsizetype(indicator));
        if (!truncated)
            return true;
    }
}

template <typename T>
bool readFixed(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, T& out, bool& isNull)
{
    SQLLEN indicator = 0;
    if (!succeeded(SQLGetData(statement, number, cType, &out, sizeof(T), &indicator)))
        return false;
    isNull = indicator == SQL_NULL_DATA;
    return true;
}

} // namespace

OdbcCursor::OdbcCursor(OdbcHandle statement, OdbcParameters parameters)
    : m_statement(std::move(statement)), m_parameters(std::move(parameters))
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_statement.get(), &count);
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeColW(m_statement.get(), number, name, SQLSMALLINT(std::size(name)), &nameLength,
                        &type, &size, &digits, &nullable);
        // The length as the driver gives it, kept within the buffer.
        m_columns.push_back(
            {QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                std::clamp<qsizetype>(nameLength, 0, std::size(name) - 1)),
             type});
    }
    m_row.resize(m_columns.size());
}

Cursor::Step OdbcCursor::fetch()
{
    const SQLRETURN code = SQLFetch(m_statement.get());
    if (code == SQL_NO_DATA)
        return Step::End;
    if (!succeeded(code))
        return Step::Error;
    for (size_t column = 0; column < m_columns.size(); ++column) {
        if (!readColumn(SQLUSMALLINT(column + 1), m_columns[column].type, m_row[column]))
            return Step::Error;
    }
    return Step::Row;
}

bool OdbcCursor::restart()
{
    SQLCloseCursor(m_statement.get());
    return succeeded(SQLExecute(m_statement.get()));
}

bool OdbcCursor::readColumn(SQLUSMALLINT number, SQLSMALLINT type, Value& value)
{
    SQLHSTMT statement = m_statement.get();
    bool isNull = false;
    bool ok = false;
    const auto readLongAs = [&](SQLSMALLINT cType, auto make) {
        QByteArray data;
        ok = readLong(statement, number, cType, data, isNull);
        value = make(data);
    };
    const auto readFixedAs = [&]<typename T>(SQLSMALLINT cType, T raw, auto make) {
        ok = readFixed(statement, number, cType, raw, isNull);
        value = make(raw);
    };
    switch (readingFor(type)) {
    case Reading::Text:
        // In host order, as ODBC hands it out; a leading U+FEFF is kept as part of the text
        // (QString::fromUtf16 would take it for a byte order mark and drop it).
        readLongAs(SQL_C_WCHAR, [](const QByteArray& data) {
            return Value::text(
                QString(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2));
        });
        break;
    case Reading::Bytes:
        readLongAs(SQL_C_BINARY, Value::bytes);
        break;
    case Reading::Integer:
        readFixedAs(SQL_C_SBIGINT, SQLBIGINT(0), Value::integer);
        break;
    case Reading::Single:
        readFixedAs(SQL_C_FLOAT, SQLREAL(0), Value::single);
        break;
    case Reading::Double:
        readFixedAs(SQL_C_DOUBLE, SQLDOUBLE(0), Value::real);
        break;
    case Reading::Date:
        readFixedAs(SQL_C_TYPE_TIMESTAMP, SQL_TIMESTAMP_STRUCT{},
                    [](const SQL_TIMESTAMP_STRUCT& s) {
                        return Value::date(QDateTime(QDate(s.year, s.month, s.day),
                                                     QTime(s.hour, s.minute, s.second), Qt::UTC));
                    });
        break;
    case Reading::Truth:
        readFixedAs(SQL_C_BIT, static_cast<unsigned char>(0),
                    [](unsigned char bit) { return Value::truth(bit != 0); });
        break;
    }
    if (isNull)
        value = Value();
    return ok;
}
