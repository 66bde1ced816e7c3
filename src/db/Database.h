#pragma once

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Statements.h"

#include <QLatin1StringView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DataChanges;
struct Configuration;

// The one connection of the main window. Opened once at start-up, closed at shutdown; while
// it is closed every query gives an empty Recordset and every execute fails.
class Database {
public:
    Database();
    ~Database();

    // Opens the engine that the configuration names: the encrypted okdata.db in the program
    // folder, or an ODBC connection. Closes an open connection first. An okdata.db of
    // SQLCipher 3's format is upgraded first, and stays as it was when that fails; then the
    // schema of the file or server is brought up to date (db/SchemaUpgrade), and a database
    // that cannot be stays closed and as it was. On failure the reason, in the program's words,
    // is in openError().
    bool open(const Configuration& configuration, const QString& programFolder);
    QString openError() const { return m_openError; }
    // Whether the last open failed only because the key does not open the embedded file, so
    // that the user may be asked for the right one.
    bool keyRejected() const { return m_keyRejected; }
    // Set by an open that brought the embedded file from SQLCipher 3's format to the current
    // one: what the user is told, once, with where the original is kept. Empty otherwise.
    QString upgradeNotice() const { return m_upgradeNotice; }
    bool isOpen() const { return m_connection != nullptr; }
    // The version of the schema the open database holds (db/SchemaSteps); an open brings an
    // older file or server up to date first, in one transaction, and fails when it cannot.
    int schemaVersion() const { return isOpen() ? m_schemaVersion : 0; }
    // Whether the database keeps a ledger, which every write of money goes into.
    bool keepsLedger() const;
    // Told, while an open brings the schema up to date, how far the work has come (the ledger
    // begun from a long list takes a while); the caller keeps its window painted from here.
    void setUpgradeProgress(std::function<void(qint64 done, qint64 total)> progress)
    {
        m_upgradeProgress = std::move(progress);
    }
    // The embedded engine's file and the key that opened it; both empty for ODBC and while
    // closed. Backups and a change of the password work on this file with this key.
    QString embeddedFile() const { return isOpen() ? m_embeddedFile : QString(); }
    QString key() const { return isOpen() ? m_key : QString(); }
    void close();
    // Takes over a connection opened elsewhere, e.g. to a server whose tables are still to be
    // made, closing an open one first.
    void attach(std::unique_ptr<Connection> connection);
    // The open engine's dialect; Standard while closed.
    Dialect dialect() const { return m_dialect; }

    const Statements& statements() const { return m_statements; }
    // Where every change written through this connection is announced, by the writer of the
    // data library that made it, once it is stored.
    DataChanges& changes() const { return *m_changes; }

    // Runs the statement and stands on its first row; an empty Recordset when it failed.
    Recordset query(const Statement& statement);
    bool execute(const Statement& statement);
    // Runs an insert, update or delete: the number of rows it changed (-1 when the engine
    // cannot tell), nullopt when it failed.
    std::optional<qint64> executeCounted(const Statement& statement);
    // Runs an insert of one row into a table numbered by the engine: the number the row got,
    // nullopt when it failed. One round trip on every engine (a server answers the insert
    // itself with the number).
    std::optional<qint64> insertNumbered(const Statement& insert, QLatin1StringView numberColumn);

    // Runs `work` as one transaction: what it wrote stays only when it returns true and the
    // commit succeeds; otherwise, and when no transaction could be started, nothing of it does.
    // False unless committed.
    bool inTransaction(const std::function<bool()>& work);
    // Whether inTransaction is running its work: a writer called from inside a larger write
    // leaves the announcement to it.
    bool isInTransaction() const { return m_inTransaction; }

    // This seat as the records of who wrote what name it: "用户名@计算机名", on a server with the
    // user it connected as, "用户名@计算机名 (连接用户)". Asked of the server once per connection.
    QString seat();

    // Runs a count statement; nullopt when it failed, so nothing ever reads a count from a
    // failed query.
    std::optional<qint64> count(const Statement& statement);

    // Counted reading: takes the count, then reads at most that many rows of the data
    // statement, stopping early at the end of the result (another seat may have deleted rows
    // in between). Only when both statements ran does onCount see the count, before any row;
    // onRow then sees each row with its 0-based number. Returns the rows read, or nullopt when
    // a statement failed, so a caller that fails keeps what it showed.
    std::optional<qint64> readCounted(const Statement& countStatement,
                                      const Statement& dataStatement,
                                      const std::function<void(qint64)>& onCount,
                                      const std::function<void(const Recordset&, qint64)>& onRow);

private:
    bool upgradeSchema();
    std::unique_ptr<Connection> openEmbedded(const QString& path, const QString& password);

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<DataChanges> m_changes;
    Statements m_statements;
    Dialect m_dialect = Dialect::Standard;
    QString m_openError;
    bool m_keyRejected = false;
    QString m_upgradeNotice;
    QString m_embeddedFile;
    QString m_key;
    QString m_seat;
    int m_schemaVersion = 0;
    std::function<void(qint64, qint64)> m_upgradeProgress;
    bool m_inTransaction = false;
};
