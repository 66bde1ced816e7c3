#include "db/odbc/OdbcCursor.h"

using odbcCells::Reading;

namespace {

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
    : m_statement(std::move(statement)), m_parameters(std::move(parameters)),
      m_columns(odbcCells::describe(m_statement.get()))
{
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
        if (!readColumn(SQLUSMALLINT(column + 1), m_columns[column].reading, m_row[column]))
            return Step::Error;
    }
    return Step::Row;
}

bool OdbcCursor::restart()
{
    SQLCloseCursor(m_statement.get());
    return succeeded(SQLExecute(m_statement.get()));
}

bool OdbcCursor::readColumn(SQLUSMALLINT number, Reading reading, Value& value)
{
    SQLHSTMT statement = m_statement.get();
    bool isNull = false;
    bool ok = false;
    const auto readLongAs = [&](SQLSMALLINT cType, auto make) {
        QByteArray data;
        ok = odbcCells::readLong(statement, number, cType, data, isNull);
        value = make(data);
    };
    const auto readFixedAs = [&]<typename T>(SQLSMALLINT cType, T raw, auto make) {
        ok = readFixed(statement, number, cType, raw, isNull);
        value = make(raw);
    };
    switch (reading) {
    case Reading::Text:
        readLongAs(SQL_C_WCHAR, [](const QByteArray& data) {
            return Value::text(odbcCells::wideText(data.constData(), data.size()).toString());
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
        readFixedAs(SQL_C_TYPE_TIMESTAMP, SQL_TIMESTAMP_STRUCT{}, odbcCells::dateOf);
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
