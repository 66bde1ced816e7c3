#include "db/migration/RowDigest.h"

#include "db/migration/MigratedTables.h"

#include <QCryptographicHash>
#include <QDate>

namespace {

// The day the spelling counts from, as PostgreSQL's "date '2000-01-01'".
const qint64 dayZero = QDate(2000, 1, 1).toJulianDay();

} // namespace

QString rowDigest::serverSelect(const MigratedTable& table)
{
    QStringList fields;
    for (qsizetype column = 1; column < table.columns.size(); ++column) {
        const QString& name = table.columns[column];
        switch (table.kinds[column]) {
        case MigratedColumn::Day:
            fields
                << QStringLiteral("coalesce((%1 - date '2000-01-01')::text || ';', '~')").arg(name);
            break;
        case MigratedColumn::Time:
            fields << QStringLiteral("coalesce(to_char(%1, 'YYYY-MM-DD HH24:MI:SS') || '@', '~')")
                          .arg(name);
            break;
        case MigratedColumn::Integer:
            fields << QStringLiteral("coalesce(%1::text || '#', '~')").arg(name);
            break;
        case MigratedColumn::Text:
            fields
                << QStringLiteral("coalesce(octet_length(%1)::text || ':' || %1, '~')").arg(name);
            break;
        }
    }
    return QStringLiteral("select %3, md5(%1) from %2 order by %3")
        .arg(fields.join(QStringLiteral(" || ")), table.name, table.columns.first());
}

QByteArray rowDigest::of(const MigratedTable& table, const QList<Value>& meant)
{
    QByteArray spelling;
    for (qsizetype column = 1; column < table.columns.size(); ++column) {
        const Value& value = meant[column];
        if (value.isNull()) {
            spelling += '~';
        } else if (table.kinds[column] == MigratedColumn::Day) {
            spelling += QByteArray::number(value.dateValue().date().toJulianDay() - dayZero);
            spelling += ';';
        } else if (table.kinds[column] == MigratedColumn::Time) {
            spelling +=
                value.dateValue().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            spelling += '@';
        } else if (table.kinds[column] == MigratedColumn::Integer) {
            spelling += QByteArray::number(value.integerValue());
            spelling += '#';
        } else {
            const QString text = value.textValue();
            if (!text.isValidUtf16())
                return {};
            const QByteArray utf8 = text.toUtf8();
            spelling += QByteArray::number(utf8.size());
            spelling += ':';
            spelling += utf8;
        }
    }
    return QCryptographicHash::hash(spelling, QCryptographicHash::Md5).toHex();
}
