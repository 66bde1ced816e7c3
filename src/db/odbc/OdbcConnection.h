#pragma once

#include "db/Connection.h"
#include "db/odbc/OdbcHandles.h"

// A connection through the system's ODBC driver manager: the users' Access file on Windows,
// or a shared server (PostgreSQL through psqlODBC) for several seats. The program makes
// tables here only when it moves its embedded database onto an empty server, and when it brings
// a server of an older version up to date (db/SchemaUpgrade).
class OdbcConnection : public Connection {
public:
    enum class Tables { Required, MayBeMissing };

    // nullptr on failure, with the reason in the program's words in *error. Unless told that
    // they may be missing, both tables must be there and readable.
    static std::unique_ptr<OdbcConnection> open(const QString& connectionString, QString* error,
                                                Tables tables = Tables::Required);
    ~OdbcConnection() override;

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
    // Rows are read in blocks where the driver allows it (OdbcBlockCursor), else one by one.
    bool m_fetchesBlocks = false;
};
