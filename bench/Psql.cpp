/*
 * Turns statements with bound values into plain SQL text and runs it in psql child processes. The
 * constructor translates the connection string once into arguments that later launches share.
 * run() and time() pick the extra options and decide where the output goes, and both leave
 * starting the process and judging its exit to launch(). time() needs literalSql() because the
 * commands reach psql as text, with no place for bound values.
 */
#include "Psql.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

QString literal(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("NULL");
    case Value::Type::Integer:
        return QString::number(value.integerValue());
    case Value::Type::Single:
    case Value::Type::Double:
        // 17 significant digits bring a double back unchanged: 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.realValue(), 'g', 17);
    case Value::Type::Date:
        return QStringLiteral("DATE '%1'").arg(value.dateValue().date().toString(Qt::ISODate));
    case Value::Type::Truth:
        return value.truthValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Text:
    case Value::Type::Bytes:
        break;
    }
    QString text = value.textValue();
    // Doubling the quotes keeps the text inside its literal: O'Neil becomes 'O''Neil'.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

Psql::Psql(const QString& connection)
{
    // -X skips the user's psqlrc, which could change the behaviour. ON_ERROR_STOP ends psql at the
    // first failing command; otherwise a later success could hide the failure from launch().
    m_arguments = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                   QStringLiteral("ON_ERROR_STOP=1")};
    for (const QString& part : connection.split(u';', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so further ones stay in the value.
        const qsizetype equals = part.indexOf(u'=');
        const QString key = part.left(equals).trimmed().toLower();
        QString value = part.mid(equals + 1).trimmed();
        if (value.startsWith(u'{') && value.endsWith(u'}'))
            value = value.mid(1, value.size() - 2);
        const std::pair<const char*, const char*> options[] = {
            {"server", "-h"}, {"port", "-p"}, {"database", "-d"}, {"uid", "-U"}};
        // Keys without a counterpart here, such as Driver, add no argument.
        for (const auto& [name, option] : options) {
            if (key == QLatin1String(name))
                m_arguments << QString::fromLatin1(option) << value;
        }
        // Kept out of the argument list; launch() passes it through the environment.
        if (key == QLatin1String("pwd") || key == QLatin1String("password"))
            m_password = value;
    }
}

bool Psql::run(const QStringList& commands, bool oneTransaction) const
{
    // -1 makes psql wrap all the commands in one transaction. Commands that PostgreSQL refuses
    // inside one, such as CREATE DATABASE, need oneTransaction false.
    return launch(oneTransaction ? QStringList{QStringLiteral("-1")} : QStringList(), commands,
                  QProcess::ForwardedChannels, nullptr);
}

double Psql::time(const QList<Statement>& statements, bool rolledBack) const
{
    QStringList sql;
    // All commands share one session, so the transaction spans them; the time then includes BEGIN
    // and ROLLBACK.
    if (rolledBack)
        sql << QStringLiteral("BEGIN");
    for (const Statement& statement : statements)
        sql << literalSql(statement);
    if (rolledBack)
        sql << QStringLiteral("ROLLBACK");
    double milliseconds = -1;
    const QStringList discarded{QStringLiteral("-At"), QStringLiteral("-o"),
                                QStringLiteral("/dev/null")};
    return launch(discarded, sql, QProcess::ForwardedErrorChannel, &milliseconds) ? milliseconds
                                                                                  : -1;
}

bool Psql::launch(const QStringList& options, const QStringList& commands,
                  QProcess::ProcessChannelMode channels, double* milliseconds) const
{
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), m_password);
    psql.setProcessEnvironment(environment);
    psql.setProcessChannelMode(channels);
    QStringList arguments = m_arguments + options;
    for (const QString& command : commands)
        arguments << QStringLiteral("-c") << command;
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"), arguments);
    // Waits without a time limit. A psql that cannot be started, crashes or exits with a code
    // other than 0 counts as failed.
    const bool ran = psql.waitForFinished(-1) && psql.exitStatus() == QProcess::NormalExit
                     && psql.exitCode() == 0;
    // Written after a failure too, which is why time() checks the result first. The figure
    // includes starting psql and connecting.
    if (milliseconds)
        *milliseconds = double(timer.nsecsElapsed()) / 1e6;
    return ran;
}

QString Psql::literalSql(const Statement& statement)
{
    QString sql;
    qsizetype bind = 0;
    bool quoted = false;
    // A question mark inside quotes is text, not a placeholder: with the value 5, a = '?' AND b =
    // ? becomes a = '?' AND b = 5. A doubled quote flips the flag twice and so changes nothing.
    // Placeholders beyond the last value stay as they are.
    for (const QChar c : statement.sql) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted && bind < statement.binds.size())
            sql += literal(statement.binds[bind++]);
        else
            sql += c;
    }
    return sql;
}
