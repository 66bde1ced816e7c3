#include "TestDatabase.h"

#include "db/Customers.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const char* const odbcVariable = "MOYUAN_TEST_ODBC";
// The database of this test program on the server (tests/CMakeLists.txt names one per program,
// scripts/test makes them), so that programs run side by side without emptying each other's
// tables. The helper processes a test starts inherit it.
const char* const databaseVariable = "MOYUAN_TEST_DATABASE";

QString withOwnDatabase(QString connection)
{
    const QString database = qEnvironmentVariable(databaseVariable);
    if (database.isEmpty())
        return connection;
    static const QRegularExpression named(QStringLiteral("(^|;)\\s*Database\\s*=[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    return connection.replace(named, QStringLiteral("\\1Database=") + database);
}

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
        configuration.connection = withOwnDatabase(qEnvironmentVariable(odbcVariable));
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
             && m_database.execute({QStringLiteral("delete from lb"), {}})
             && m_database.execute({QStringLiteral("delete from ledger_entries"), {}})
             && m_database.execute({QStringLiteral("delete from sent_reminders"), {}}))) {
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

bool TestDatabase::addNumberedCustomers(int count)
{
    return m_database.inTransaction([&] {
        for (int i = 0; i < count; ++i) {
            CustomerRecord record;
            record.hostName = QStringLiteral("客户%1").arg(i);
            record.category = QStringLiteral("虚拟主机");
            record.domain = QStringLiteral("host%1.example").arg(i);
            record.purchaseDate = record.expiry = QDate(2013, 4, 7);
            record.price = record.cost = record.profit = QStringLiteral("1");
            if (!m_database.execute(m_database.statements().insertCustomer(record)))
                return false;
        }
        return true;
    });
}

bool TestDatabase::makeFirstVersion()
{
    return m_database.execute({QStringLiteral("drop table sent_reminders"), {}})
           && m_database.execute({QStringLiteral("drop table ledger_entries"), {}})
           && m_database.execute({QStringLiteral("drop table schema_version"), {}});
}
