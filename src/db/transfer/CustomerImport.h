#pragma once

#include "db/transfer/ImportMapping.h"
#include "db/transfer/ImportReport.h"
#include "db/transfer/ImportRowCheck.h"

#include <QDate>
#include <QSet>

#include <functional>

class Database;
class ImportSource;

// Brings the customers of a source into the open database, all of them or none: the new
// categories, every accepted row and its ledger (the source's own entries of the customer, or
// its purchase) are written in one transaction, which a failure, a cancel or a killed process
// leaves without trace.
class CustomerImport {
public:
    enum class Result { Imported, Cancelled, Failed };

    struct Outcome {
        Result result = Result::Failed;
        QString error; // when failed, in the program's words
        ImportReport report;
    };

    // Told how far the import has come (0 to 1000); returns false to cancel it.
    using Progress = std::function<bool(int permille)>;

    CustomerImport(Database& database, ImportSource& source, const ImportMapping& mapping,
                   const ImportChoices& choices, const QDate& today);

    // The space types the list has now; empty with an error when they could not be read.
    std::optional<QSet<QString>> readCategories();
    // Reads the source from its start and writes what passes the checks and the duplicate rule.
    Outcome run(const Progress& progress);

    // The duplicate keys (DuplicateRule::key) of the customers in the list; nullopt when the
    // database could not tell.
    std::optional<QSet<QString>> readExistingKeys();

private:
    bool writeRows(const QSet<QString>& categories, const Progress& progress, Outcome& outcome);

    Database& m_database;
    ImportSource& m_source;
    ImportMapping m_mapping;
    ImportChoices m_choices;
    QDate m_today;
};
