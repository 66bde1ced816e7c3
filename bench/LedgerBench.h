#pragma once

#include "Measurement.h"

#include <QList>
#include <QString>

// What the ledger costs the writes that carry it, on the embedded file: adding customers and
// renewing them with their entries against the same writes on a copy of the list from before
// the ledger (which writes none), and the first building of the ledger of the whole list
// against the engine inserting the same rows with one prepared statement in one transaction.
// Every run works on copies of the program folder's file, which stays as it was.
QList<Measurement> measureLedger(const QString& programFolder, int runs);

// The whole ledger exported (导出账目) from the program folder's database, as a workbook and as
// CSV, each against the engine reading the same rows with one prepared select; the peak memory
// of the export is its own, measured from the start of each export.
QList<Measurement> measureLedgerExport(const QString& programFolder, int runs);
