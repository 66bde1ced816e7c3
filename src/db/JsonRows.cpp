/*
 * Builds one JSON array of row objects from a flat list of values, picking the spelling by each
 * value's type. Types without a case of their own go out as quoted text, escaped by
 * appendJsonText.
 */
#include "db/JsonRows.h"

namespace {

void appendJsonText(QString& json, const QString& text)
{
    json += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            json += u'\\';
            json += c;
        } else if (c.unicode() < 0x20) {
            json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            json += c;
        }
    }
    json += u'"';
}

} // namespace

QString jsonRows(const QStringList& columnNames, const QList<Value>& values, int rows)
{
    const qsizetype columns = columnNames.size();
    QString json;
    json.reserve(rows * columns * 16);
    json += u'[';
    for (int row = 0; row < rows; ++row) {
        json += row == 0 ? QStringLiteral("{") : QStringLiteral(",{");
        for (qsizetype column = 0; column < columns; ++column) {
            if (column > 0)
                json += u',';
            // Names are written unescaped, so they must hold no quote, backslash or control
            // character.
            json += u'"' + columnNames[column] + QStringLiteral("\":");
            // With 3 columns, row 2 and column 1 read values[7]; the list must hold at least rows
            // * columns values.
            const Value& value = values[row * columns + column];
            switch (value.type()) {
            case Value::Type::Null:
                json += QStringLiteral("null");
                break;
            case Value::Type::Integer:
                json += QString::number(value.integerValue());
                break;
            case Value::Type::Date: {
                // A day as the day alone, a time to the second.
                const QDateTime time = value.dateValue();
                // A time of exactly midnight is written like a plain day.
                json += u'"'
                        + (time.time() == QTime(0, 0) ? time.date().toString(Qt::ISODate)
                                                      : time.toString(Qt::ISODate))
                        + u'"';
                break;
            }
            default:
                appendJsonText(json, value.textValue());
                break;
            }
        }
        json += u'}';
    }
    json += u']';
    return json;
}
