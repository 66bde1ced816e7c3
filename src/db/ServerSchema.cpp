/*
 * Picks one table's statements out of the whole PostgreSQL schema text by matching text, not by
 * parsing SQL.
 */
#include "db/ServerSchema.h"

#include "db/PostgreSqlSchema.h"

#include <QRegularExpression>

QStringList serverSchemaStatements(const QString& table)
{
    QString text;
    for (const QString& line : QString::fromUtf8(postgreSqlSchema).split(u'\n')) {
        // Comments go before the split below, since a semicolon inside one would cut a statement
        // in two.
        const qsizetype comment = line.indexOf(QStringLiteral("--"));
        text += (comment < 0 ? line : line.left(comment)) + u'\n';
    }
    // An index belongs to the table after its ON: "create index i on lb (x)" captures lb.
    static const QRegularExpression tableOf(QStringLiteral(R"(\b(?:TABLE|ON)\s+(\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString& part : text.split(u';')) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty()
            && tableOf.match(statement).captured(1).compare(table, Qt::CaseInsensitive) == 0)
            statements.append(statement);
    }
    return statements;
}
