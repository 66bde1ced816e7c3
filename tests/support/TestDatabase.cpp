#include "TestDatabase.h"

#include <QTest>

namespace {

const char* const odbcVariable = "MOYUAN_TEST_ODBC";

} // namespace

QStringList TestDatabase::engines()
{
    return {QStringLiteral("sqlcipher"), QStringLiteral("postgresql")};
}

QString TestDatabase::unavailableReason(const QString& engine)
{
    if (engine == QLatin1String("postgresql") && qEnvironmentVariableIsEmpty(odbcVariable))
        return QStringLiteral("%1 is not set: scripts/test starts the server and sets it")
            .arg(QLatin1String(odbcVariable));
    return QString();
}

Configuration TestDatabase::configuration(const QString& engine)
{
    Configuration configuration;
    configuration.password = QString::fromLatin1(password);
    if (engine == QLatin1String("postgresql")) {
        configuration.engine = QStringLiteral("odbc");
        configuration.connection = qEnvironmentVariable(odbcVariable);
    } else {
        configuration.engine = QStringLiteral("sqlcipher");
    }
    return configuration;
}

bool TestDatabase::open(const QString& engine)
{
    if (!m_database.open(configuration(engine), m_folder.path())) {
        m_error = m_database.openError();
        return false;
    }
    // The shared server keeps its rows between tests; a new file starts empty anyway.
    if (engine == QLatin1String("postgresql")
        && !(m_database.execute({QStringLiteral("delete from khxx"), {}})
             && m_database.execute({QStringLiteral("delete from lb"), {}}))) {
        m_error = QStringLiteral("could not empty the test tables");
        return false;
    }
    return true;
}

void TestDatabase::addEngineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString& engine : engines())
        QTest::newRow(qPrintable(engine)) << engine;
}
