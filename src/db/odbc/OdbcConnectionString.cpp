#include "db/odbc/OdbcConnectionString.h"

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
