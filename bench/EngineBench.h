#pragma once

#include "EngineSession.h"

#include "db/Records.h"
#include "db/Statements.h"

// The engine alone doing what each operation of the program asks of the database: the same
// statements, in the same order, with every column of every row read.
class EngineBench {
public:
    EngineBench(const QString& databasePath, const QString& password);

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
    // The due list's one statement, every column of every row read.
    double dueList(const CustomerFilter& filter);
    // The same updates as a renewal, in one transaction: each customer's expiry as it is now,
    // moved on by a year.
    double renew(const QList<qint64>& numbers);
    // Every column of every customer, in the grid's order, as an export writes them.
    double exportRows();

    // Data rows read by the last operation.
    qint64 rowsRead() const { return m_rows; }
    // The number of the customer added last.
    qint64 lastAdded() const { return m_session.lastInsertedRow(); }
    qint64 newestCustomer() { return m_session.newestCustomer(); }

private:
    void readTree(EngineSession& session);
    void readLoad(EngineSession& session, const Statement& count, const Statement& data);
    qint64 run(EngineSession& session, const Statement& statement);

    QString m_path;
    QString m_password;
    Statements m_statements;
    EngineSession m_session;
    qint64 m_rows = 0;
};
