#pragma once

#include <QString>

// A PostgreSQL server of the benchmark's own on loopback, started and stopped by the same
// script that the test command uses (scripts/throwaway-postgres).
class ThrowawayServer {
public:
    // Starts a server; isRunning() tells whether it did, error() why not.
    ThrowawayServer();
    // Stops the server and deletes its folder.
    ~ThrowawayServer();
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    bool isRunning() const { return !m_port.isEmpty(); }
    QString error() const { return m_error; }
    // A psqlODBC connection string to a database of this server.
    QString connection(const QString& database) const;

private:
    QString m_folder;
    QString m_port;
    QString m_error;
};
