#include "db/sqlcipher/SqliteBinding.h"

#include <sqlcipher/sqlite3.h>

namespace {

bool bindValue(sqlite3_stmt* statement, int index, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case Value::Type::Text: {
        // Explicit length: a text may hold NUL characters and must come back whole.
        const QByteArray utf8 = value.textValue().toUtf8();
        return sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    case Value::Type::Integer:
        return sqlite3_bind_int64(statement, index, value.integerValue()) == SQLITE_OK;
    case Value::Type::Single:
    case Value::Type::Double:
        return sqlite3_bind_double(statement, index, value.realValue()) == SQLITE_OK;
    case Value::Type::Date: {
        const QByteArray text = isoDateText(value.dateValue());
        return sqlite3_bind_text(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    case Value::Type::Truth:
        return sqlite3_bind_int(statement, index, value.truthValue() ? 1 : 0) == SQLITE_OK;
    case Value::Type::Bytes: {
        const QByteArray bytes = value.bytesValue();
        return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(),
                                 SQLITE_TRANSIENT)
               == SQLITE_OK;
    }
    }
    return false;
}

} // namespace

QByteArray isoDateText(const QDateTime& dateTime)
{
    // Four-digit years keep the text order equal to the date order over the whole range
    // the program shows (years 100 to 9999).
    const QDate earliest(100, 1, 1);
    const QDate latest(9999, 12, 31);
    const QDate date =
        qBound(earliest, dateTime.date().isValid() ? dateTime.date() : earliest, latest);
    // Written digit by digit: every date an import or a save binds comes through here, and
    // formatting it through QString::arg cost more than the engine's insert of the row.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    QByteArray text(10, '-');
    for (int i = 3; i >= 0; --i, year /= 10)
        text[i] = char('0' + year % 10);
    text[5] = char('0' + month / 10);
    text[6] = char('0' + month % 10);
    text[8] = char('0' + day / 10);
    text[9] = char('0' + day % 10);
    const QTime time = dateTime.time();
    if (time.isValid() && time != QTime(0, 0))
        text += ' ' + time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
    return text;
}

sqlite3_stmt* prepareBound(sqlite3* db, const QString& sql, const QList<Value>& binds)
{
    if (!db || sql.trimmed().isEmpty())
        return nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &statement, nullptr) != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!bindAll(statement, binds)) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

bool bindAll(sqlite3_stmt* statement, const QList<Value>& binds)
{
    if (sqlite3_bind_parameter_count(statement) != binds.size())
        return false;
    for (int i = 0; i < binds.size(); ++i) {
        if (!bindValue(statement, i + 1, binds[i]))
            return false;
    }
    return true;
}
