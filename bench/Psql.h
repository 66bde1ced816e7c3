#pragma once

#include "db/Statement.h"

#include <QProcess>
#include <QStringList>

// psql, PostgreSQL's own client, against the server of a psqlODBC connection string: what the
// server costs without the program or ODBC in between.
class Psql {
public:
    explicit Psql(const QString& connection);

    // Runs the commands in one psql process; false when any failed.
    bool run(const QStringList& commands, bool oneTransaction = true) const;
    // Wall-clock milliseconds of one psql process running the statements, their values written
    // in as literals, with every row it receives thrown away (-At -o /dev/null); with
    // `rolledBack` inside a transaction that is rolled back, so that a write leaves the data as
    // it was. -1 when psql failed.
    double time(const QList<Statement>& statements, bool rolledBack = false) const;

    // The statement's text with each bound value written in as a literal.
    static QString literalSql(const Statement& statement);

private:
    bool launch(const QStringList& options, const QStringList& commands,
                QProcess::ProcessChannelMode channels, double* milliseconds) const;

    QStringList m_arguments;
    QString m_password;
};
