#include "db/odbc/OdbcConnectionString.h"

#include <QStringList>

#include <algorithm>

QString odbcValue(const QString& value)
{
    const bool needsBraces = value.contains(u';') || value.contains(u'{') || value.contains(u'}')
                             || value.trimmed() != value;
    if (!needsBraces)
        return value;
    QString doubled = value;
    doubled.replace(u'}', QStringLiteral("}}"));
    return u'{' + doubled + u'}';
}

QString accessConnectionString(const QString& path, const QString& password)
{
    QString text = QStringLiteral("ODBC;DBQ=") + odbcValue(path);
    const qsizetype lastBackslash = path.lastIndexOf(u'\\');
    if (lastBackslash >= 0)
        text += QStringLiteral(";DefaultDir=") + odbcValue(path.left(lastBackslash));
    text += QStringLiteral(";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access");
    text += QStringLiteral(";PWD=") + odbcValue(password) + u';';
    return text;
}

namespace {

// One keyword of a connection string, its value as written and as meant (braces removed, "}}"
// undone).
struct Keyword {
    QString key;
    QString written;
    QString meant;
};

QList<Keyword> keywordsOf(const QString& connectionString)
{
    QList<Keyword> keywords;
    qsizetype i = 0;
    const qsizetype size = connectionString.size();
    while (i < size) {
        const qsizetype equals = connectionString.indexOf(u'=', i);
        if (equals < 0)
            break;
        const QString key = connectionString.mid(i, equals - i).trimmed();
        qsizetype end = equals + 1;
        QString meant;
        if (end < size && connectionString[end] == u'{') {
            ++end;
            while (end < size) {
                if (connectionString[end] == u'}') {
                    if (end + 1 < size && connectionString[end + 1] == u'}') {
                        meant += u'}';
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                meant += connectionString[end++];
            }
            while (end < size && connectionString[end] != u';')
                ++end;
        } else {
            while (end < size && connectionString[end] != u';')
                ++end;
            meant = connectionString.mid(equals + 1, end - equals - 1).trimmed();
        }
        keywords.append({key, connectionString.mid(equals + 1, end - equals - 1).trimmed(), meant});
        i = end + 1;
    }
    return keywords;
}

bool isKey(const Keyword& keyword, const char* name)
{
    return keyword.key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The password values of the string, as written and as meant.
QStringList passwordValues(const QString& connectionString)
{
    QStringList values;
    for (const Keyword& keyword : keywordsOf(connectionString)) {
        if (isKey(keyword, "pwd") || isKey(keyword, "password")) {
            for (const QString& value : {keyword.written, keyword.meant}) {
                if (!value.isEmpty())
                    values.append(value);
            }
        }
    }
    // The longer first, so that a braced value is hidden whole before its inner text.
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

} // namespace

QString hidePassword(const QString& text, const QString& connectionString)
{
    QString hidden = text;
    for (const QString& value : passwordValues(connectionString))
        hidden.replace(value, QStringLiteral("******"));
    return hidden;
}

QString withCursorFetching(const QString& connectionString)
{
    bool postgreSql = false;
    for (const Keyword& keyword : keywordsOf(connectionString)) {
        if (isKey(keyword, "usedeclarefetch"))
            return connectionString;
        if (isKey(keyword, "driver")
            && keyword.meant.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
            postgreSql = true;
    }
    if (!postgreSql)
        return connectionString;
    QString text = connectionString.trimmed();
    if (!text.endsWith(u';'))
        text += u';';
    return text + QStringLiteral("UseDeclareFetch=1;Fetch=1000;");
}
