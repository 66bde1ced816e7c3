#include "EngineBench.h"

#include "Stopwatch.h"
#include "db/statistics/CustomerStatistics.h"

EngineBench::EngineBench(Dialect dialect, Opener open)
    : m_open(std::move(open)), m_statements(dialect), m_session(m_open())
{
}

qint64 EngineBench::run(EngineSession& session, const Statement& statement)
{
    const qint64 rows = session.run(statement);
    if (rows < 0)
        qFatal("the engine could not run: %s", qPrintable(statement.sql));
    m_ran << statement;
    return rows;
}

void EngineBench::readLoad(EngineSession& session, const Statement& count, const Statement& data)
{
    run(session, count);
    m_rows = run(session, data);
}

void EngineBench::readTree(EngineSession& session)
{
    run(session, m_statements.countCategories());
    const Statement categoriesStatement = m_statements.selectCategories();
    const QStringList categories = session.texts(categoriesStatement, 1);
    m_ran << categoriesStatement;
    run(session, m_statements.countCustomers());
    m_rows = run(session, m_statements.selectCustomers());
    for (const QString& name : categories)
        run(session, m_statements.countCustomers(CustomerFilter::inCategory(name)));
}

double EngineBench::startUp()
{
    begin();
    const Stopwatch stopwatch;
    const std::unique_ptr<EngineSession> session = m_open();
    readTree(*session);
    run(*session, m_statements.countCategories());
    run(*session, m_statements.selectCategories());
    readLoad(*session, m_statements.countCustomers(), m_statements.selectCustomers());
    return stopwatch.milliseconds();
}

double EngineBench::rebuildTree()
{
    begin();
    const Stopwatch stopwatch;
    readTree(*m_session);
    return stopwatch.milliseconds();
}

double EngineBench::loadCategory(const QString& name)
{
    begin();
    const Stopwatch stopwatch;
    const CustomerFilter filter = CustomerFilter::inCategory(name);
    readLoad(*m_session, m_statements.countCustomers(filter), m_statements.selectCustomers(filter));
    return stopwatch.milliseconds();
}

double EngineBench::search(const CustomerFilter& filter, const CustomerFilter& ordered)
{
    begin();
    const Stopwatch stopwatch;
    run(*m_session, m_statements.countCustomers(filter));
    readLoad(*m_session, m_statements.countCustomers(filter),
             m_statements.selectCustomers(ordered));
    return stopwatch.milliseconds();
}

double EngineBench::add(const CustomerRecord& customer)
{
    begin();
    const Stopwatch stopwatch;
    run(*m_session, m_statements.insertCustomer(customer));
    readLoad(*m_session, m_statements.countCustomers(), m_statements.selectCustomers());
    readTree(*m_session);
    return stopwatch.milliseconds();
}

double EngineBench::remove(qint64 bh)
{
    begin();
    const Stopwatch stopwatch;
    run(*m_session, m_statements.deleteCustomer(bh));
    readTree(*m_session);
    return stopwatch.milliseconds();
}

double EngineBench::statistics()
{
    begin();
    const Stopwatch stopwatch;
    m_rows = run(*m_session, CustomerStatistics::statement(m_statements));
    return stopwatch.milliseconds();
}

double EngineBench::ledgerMonths()
{
    begin();
    const Stopwatch stopwatch;
    m_rows = run(*m_session, m_statements.selectLedgerIncomeByMonth(std::nullopt));
    return stopwatch.milliseconds();
}

double EngineBench::dueList(const CustomerFilter& filter)
{
    begin();
    const Stopwatch stopwatch;
    m_rows = run(*m_session, m_statements.selectCustomers(filter));
    return stopwatch.milliseconds();
}

double EngineBench::exportRows()
{
    begin();
    const Stopwatch stopwatch;
    m_rows = run(*m_session, m_statements.selectCustomers());
    return stopwatch.milliseconds();
}

double EngineBench::renew(const QList<qint64>& numbers)
{
    QList<Statement> updates;
    for (const qint64 bh : numbers) {
        const QString stored =
            m_session
                ->texts(
                    {QStringLiteral("select gmrq from khxx where bh = ?"), {Value::integer(bh)}}, 0)
                .value(0);
        const QDate expiry = QDate::fromString(stored.left(10), Qt::ISODate);
        updates << m_statements.renewCustomer(bh, expiry.addYears(1), Value::text(stored));
    }
    begin();
    const Stopwatch stopwatch;
    if (!m_session->begin())
        qFatal("the engine could not begin a transaction");
    for (const Statement& update : updates)
        run(*m_session, update);
    if (!m_session->commit())
        qFatal("the engine could not commit");
    m_rows = numbers.size();
    return stopwatch.milliseconds();
}
