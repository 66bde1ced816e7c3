#pragma once

#include "EngineSession.h"

#include "db/odbc/OdbcHandles.h"

class OdbcParameters;

// A shared server through its ODBC driver, read as fast as the driver allows: every result
// fetched in blocks of rows into bound column arrays (texts in the driver's narrow form, which
// measured fastest), every column of every row read, nothing made of it. The values are bound
// exactly as the program binds them.
class OdbcBlockSession : public EngineSession {
public:
    static constexpr SQLULEN blockRows = 1000;

    explicit OdbcBlockSession(const QString& connection);
    ~OdbcBlockSession() override;
    OdbcBlockSession(const OdbcBlockSession&) = delete;
    OdbcBlockSession& operator=(const OdbcBlockSession&) = delete;

    bool isOpen() const { return m_open; }
    qint64 run(const Statement& statement) override;
    QStringList texts(const Statement& statement, int column) override;
    bool begin() override;
    bool commit() override;

private:
    // Prepares, binds and executes; the driver's answer in *code.
    OdbcHandle execute(const Statement& statement, OdbcParameters& parameters, SQLRETURN* code);

    OdbcHandle m_environment;
    OdbcHandle m_connection;
    bool m_open = false;
};
