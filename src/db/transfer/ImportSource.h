#pragma once

#include "db/LedgerEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of a source, as texts, with where it came from: the line of a file a user can open
// and look at, or the row number in another database.
struct SourceRow {
    qint64 position = 0;
    QStringList cells;
    // The customer's number in another database; 0 for a file's row.
    qint64 sourceNumber = 0;
};

// Customers to bring into the open database, read one row after the other and never held
// whole: a CSV file of any size, or the customer table of another database. An import reads
// the source twice, once to show and check it and once to write it, so it can start over.
class ImportSource {
public:
    virtual ~ImportSource() = default;

    // The names of the columns, in the order of every row's cells.
    virtual QStringList header() const = 0;
    // Category names the source keeps besides those its customers use, to be created too.
    virtual QStringList extraCategories() const { return {}; }
    // Goes back to the first row after the header; false, with the reason in error(), when
    // the source cannot be read.
    virtual bool rewind() = 0;
    // The next row; nullopt at the end, and also when reading failed, which error() then tells.
    virtual std::optional<SourceRow> next() = 0;
    // Why the source cannot be read, in the program's words, naming the file or source;
    // empty while all is well.
    virtual QString error() const = 0;
    // How far reading has come, from 0 to 1000, for a progress bar.
    virtual int progressPermille() const = 0;
    // The ledger entries the source keeps for the row's customer, oldest first, when it keeps
    // a ledger (another database of this version); nullopt when it keeps none, and then an
    // import writes the customer's purchase.
    virtual std::optional<QList<LedgerEntry>> entriesOf(const SourceRow& row) const
    {
        Q_UNUSED(row);
        return std::nullopt;
    }
};
