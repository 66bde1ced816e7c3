#pragma once

#include "EngineSession.h"

#include "db/Customers.h"
#include "db/Statements.h"

#include <functional>
#include <memory>

// The engine alone doing what each operation of the program asks of the database: the same
// statements, in the same order, with every column of every row read.
class EngineBench {
public:
    using Opener = std::function<std::unique_ptr<EngineSession>()>;

    // `open` makes a fresh connection: one for the operations, and one per start-up.
    EngineBench(Dialect dialect, Opener open);

    // A fresh connection and the statements of start-up: tree, category grid, customer grid.
    double startUp();
    double rebuildTree();
    double loadCategory(const QString& name);
    // The search's own count, then the grid's count and its rows in the search's order.
    double search(const CustomerFilter& filter, const CustomerFilter& ordered);
    double add(const CustomerRecord& customer);
    double remove(qint64 bh);
    // The statistics' one statement, every column of every row read.
    double statistics();
    // The ledger's one grouped statement of income by month, every column of every row read.
    double ledgerMonths();
    // The due list's one statement, every column of every row read.
    double dueList(const CustomerFilter& filter);
    // The same updates as a renewal, in one transaction: each customer's expiry as it is now,
    // moved on by a year.
    double renew(const QList<qint64>& numbers);
    // Every column of every customer, in the grid's order, as an export writes them.
    double exportRows();

    // Data rows read by the last operation.
    qint64 rowsRead() const { return m_rows; }
    // The statements the last operation timed, in their order.
    const QList<Statement>& lastStatements() const { return m_ran; }
    qint64 newestCustomer() { return m_session->newestCustomer(); }
    qint64 ledgerEntries()
    {
        return m_session->texts({QStringLiteral("select count(*) from ledger_entries"), {}}, 0)
            .value(0)
            .toLongLong();
    }

private:
    void readTree(EngineSession& session);
    void readLoad(EngineSession& session, const Statement& count, const Statement& data);
    qint64 run(EngineSession& session, const Statement& statement);
    // Starts an operation: its statements are recorded from here.
    void begin() { m_ran.clear(); }

    Opener m_open;
    Statements m_statements;
    std::unique_ptr<EngineSession> m_session;
    QList<Statement> m_ran;
    qint64 m_rows = 0;
};
