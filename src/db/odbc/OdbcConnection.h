#pragma once

#include "db/Connection.h"
#include "db/odbc/OdbcHandles.h"

// A connection through the system's ODBC driver manager: the users' Access file on Windows,
// or a shared server (PostgreSQL through psqlODBC) for several seats. The program never
// creates or alters tables here.
class OdbcConnection : public Connection {
public:
    // nullptr on failure, with the reason in the program's words in *error.
    static std::unique_ptr<OdbcConnection> open(const QString& connectionString, QString* error);

    Dialect dialect() const override { return m_dialect; }
    std::unique_ptr<Cursor> query(const Statement& statement) override;
    std::optional<qint64> execute(const Statement& statement) override;
    bool beginTransaction() override;
    bool commit() override;
    void rollback() override;

private:
    OdbcConnection(OdbcHandle environment, OdbcHandle connection);
    OdbcHandle prepare(const Statement& statement, class OdbcParameters& parameters);

    OdbcHandle m_environment;
    OdbcHandle m_connection;
    Dialect m_dialect = Dialect::Standard;
};
