#pragma once

#include "db/Connection.h"
#include "db/transfer/ImportSource.h"

#include <QHash>

#include <memory>

// The customers and categories of another database, to be imported into the open one: another
// okdata.db with its password, or any ODBC source that holds khxx and lb (a shared server, or
// an old Access file through its driver). The other database is only read.
class DatabaseSource : public ImportSource {
public:
    // nullptr on failure, with the reason in the program's words in *error. A file that does
    // not exist is never created, and the file the program has open is refused: importing a
    // list into itself would only make every customer twice.
    static std::unique_ptr<DatabaseSource> openFile(const QString& path, const QString& password,
                                                    const QString& openFile, QString* error);
    static std::unique_ptr<DatabaseSource> openOdbc(const QString& connectionString,
                                                    QString* error);

    // khxx's column names after bh, so the mapping recognises every column as itself.
    QStringList header() const override;
    QStringList extraCategories() const override { return m_categories; }
    bool rewind() override;
    std::optional<SourceRow> next() override;
    QString error() const override { return m_error; }
    int progressPermille() const override;
    std::optional<QList<LedgerEntry>> entriesOf(const SourceRow& row) const override;

private:
    explicit DatabaseSource(std::unique_ptr<Connection> connection);
    // Reads the categories and counts the customers; false with error() when it cannot.
    bool readOverview();
    // Reads the other database's ledger, when it keeps one; false with error() when it cannot.
    bool readLedger();

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Cursor> m_rows;
    QStringList m_categories;
    bool m_keepsLedger = false;
    QHash<qint64, QList<LedgerEntry>> m_entries; // by customer number
    qint64 m_total = 0;
    qint64 m_read = 0;
    QString m_error;
};
