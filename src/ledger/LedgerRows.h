#pragma once

#include "db/LedgerEntry.h"
#include "report/ExportRows.h"

#include <QList>

class Database;

// Every entry of every customer, oldest first, as the rows of an export: read from the database
// a page at a time, so that a ledger of any length takes no more memory than one page. Amounts
// are signed as they count (a refund negative); a voided entry says when, why and by whom. A
// workbook of them is written a row at a time as well.
class LedgerRows : public ExportRows {
public:
    explicit LedgerRows(Database& database, int pageRows = 2000);

    // The entry's and the customer's numbers, the amount and the cost.
    static QList<int> numberColumns();

    QStringList header() override;
    qint64 count() override;
    void rewind() override;
    bool next(QStringList& cells) override;
    QString failure() const override { return m_failure; }
    // Half a million entries and more: a workbook of them is streamed.
    bool tooManyToHold() const override { return true; }

private:
    bool readPage();
    static QStringList cellsOf(const LedgerEntry& entry);

    Database& m_database;
    int m_pageRows;
    qint64 m_after = 0; // the number of the last entry read
    QList<LedgerEntry> m_page;
    qsizetype m_next = 0;
    bool m_lastPage = false;
    QString m_failure;
};
