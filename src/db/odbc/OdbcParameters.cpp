#include "db/odbc/OdbcParameters.h"

#include "db/odbc/OdbcHandles.h"

#include <limits>

namespace {

template <typename T> QByteArray rawBytes(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Longer texts go as long-text parameters, which every driver accepts at any length.
constexpr qsizetype longTextThreshold = 4000;

} // namespace

bool OdbcParameters::bind(SQLHSTMT statement, const QList<Value>& values)
{
    // Sized once: the driver keeps pointers into the slots.
    m_slots.assign(values.size(), Slot());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!bindOne(statement, SQLUSMALLINT(i + 1), values[i], m_slots[i]))
            return false;
    }
    return true;
}

bool OdbcParameters::bindOne(SQLHSTMT statement, SQLUSMALLINT number, const Value& value,
                             Slot& slot)
{
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    switch (value.type()) {
    case Value::Type::Null:
        slot.indicator = SQL_NULL_DATA;
        break;
    case Value::Type::Text: {
        const QString text = value.textValue();
        slot.data = QByteArray(reinterpret_cast<const char*>(text.utf16()),
                               text.size() * qsizetype(sizeof(char16_t)));
        columnSize = qMax<qsizetype>(text.size(), 1);
        if (text.size() > longTextThreshold)
            sqlType = SQL_WLONGVARCHAR;
        break;
    }
    case Value::Type::Integer: {
        const qint64 number64 = value.integerValue();
        // The Access driver knows no 64-bit integers; numbers that fit go as 32-bit ones.
        if (number64 >= std::numeric_limits<SQLINTEGER>::min()
            && number64 <= std::numeric_limits<SQLINTEGER>::max()) {
            slot.data = rawBytes(SQLINTEGER(number64));
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            columnSize = 10;
        } else {
            slot.data = rawBytes(SQLBIGINT(number64));
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            columnSize = 19;
        }
        break;
    }
    case Value::Type::Single:
    case Value::Type::Double:
        slot.data = rawBytes(SQLDOUBLE(value.realValue()));
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        columnSize = 15;
        break;
    case Value::Type::Date: {
        const QDateTime dateTime = value.dateValue();
        const QDate date = dateTime.date();
        const QTime time = dateTime.time();
        if (time == QTime(0, 0)) {
            slot.data = rawBytes(SQL_DATE_STRUCT{
                SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())});
            cType = SQL_C_TYPE_DATE;
            sqlType = SQL_TYPE_DATE;
            columnSize = 10;
        } else {
            slot.data = rawBytes(
                SQL_TIMESTAMP_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()),
                                     SQLUSMALLINT(date.day()), SQLUSMALLINT(time.hour()),
                                     SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second()), 0});
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            columnSize = 19;
        }
        break;
    }
    case Value::Type::Truth:
        slot.data = rawBytes(static_cast<unsigned char>(value.truthValue() ? 1 : 0));
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        break;
    case Value::Type::Bytes:
        slot.data = value.bytesValue();
        cType = SQL_C_BINARY;
        sqlType = SQL_LONGVARBINARY;
        columnSize = qMax<qsizetype>(slot.data.size(), 1);
        break;
    }
    if (value.type() != Value::Type::Null)
        slot.indicator = slot.data.size();
    // A zero-length buffer still needs a valid address.
    if (slot.data.isEmpty())
        slot.data.resize(2, '\0');
    return succeeded(SQLBindParameter(statement, number, SQL_PARAM_INPUT, cType, sqlType,
                                      columnSize, 0, slot.data.data(), slot.data.size(),
                                      &slot.indicator));
}
