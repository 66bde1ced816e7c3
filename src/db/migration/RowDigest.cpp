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
        fields << (table.holdsDay[column]
                       ? QStringLiteral("coalesce((%1 - date '2000-01-01')::text || ';', '~')")
                             .arg(name)
                       : QStringLiteral("coalesce(octet_length(%1)::text || ':' || %1, '~')")
                             .arg(name));
    }
    return QStringLiteral("select bh, md5(%1) from %2 order by bh")
        .arg(fields.join(QStringLiteral(" || ")), table.name);
}

QByteArray rowDigest::of(const MigratedTable& table, const QList<Value>& meant)
{
    QByteArray spelling;
    for (qsizetype column = 1; column < table.columns.size(); ++column) {
        const Value& value = meant[column];
        if (value.isNull()) {
            spelling += '~';
        } else if (table.holdsDay[column]) {
            spelling += QByteArray::number(value.dateValue().date().toJulianDay() - dayZero);
            spelling += ';';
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
