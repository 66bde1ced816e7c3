#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// 导入 of a CSV file measured against the engine writing the same rows.

// The program's side, in a process of its own so that its peak memory is the import's alone:
// opens a fresh okdata.db in the program folder, then times reading the CSV file and importing
// it (CsvSource and CustomerImport, as 导入 runs them, with the mapping the header gives).
// Writes one measurement line to standard output: the rows read, the customers imported, the
// processor milliseconds and the peak resident memory of the process. Returns the exit code.
int measureImport(const QString& csvFile, const QString& programFolder);

// The engine's side: the rows another import left in a database (its ledger's entries too),
// inserted into a fresh file in one transaction with one prepared statement per table.
class EngineImport {
public:
    // Reads every category and customer of the database, untimed; false when it cannot.
    bool load(const QString& databaseFile, const QString& password);
    // Creates okdata.db in the folder (untimed, with the program's schema), then times the
    // transaction that inserts the loaded rows; -1 when a step failed.
    double insertInto(const QString& programFolder, const QString& password) const;
    qint64 customers() const { return qint64(m_customers.size()); }

private:
    // A column's value as the engine stored it: its type and, for text, its UTF-8 bytes.
    struct Cell {
        int type = 0;
        qint64 integer = 0;
        double real = 0;
        QByteArray text;
    };
    using Row = std::vector<Cell>;

    static bool readRows(sqlite3* db, const QByteArray& sql, int columns, std::vector<Row>& rows);
    static void bindRow(sqlite3_stmt* statement, const Row& row);

    QList<QByteArray> m_categories;
    std::vector<Row> m_customers;
    std::vector<Row> m_entries; // the ledger's, each customer's purchase
};
