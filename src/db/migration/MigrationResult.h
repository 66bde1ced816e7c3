#pragma once

#include <QString>
#include <QStringList>

// How a migration ended, told in the program's words; a password never appears in it.
struct MigrationResult {
    bool succeeded = false;
    bool cancelled = false;
    QString message;
    qint64 customers = 0;
    qint64 categories = 0;
    qint64 entries = 0; // of the ledger
};
