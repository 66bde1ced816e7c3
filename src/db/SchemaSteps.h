#pragma once

#include <QStringList>

#include <functional>

// How far a step's work has come: rows done of total.
using SchemaProgress = std::function<void(qint64 done, qint64 total)>;

// One version of the database's schema: the tables it adds to the one before (each engine's
// statements for them are in its schema text: FileSchema for the file, db/schema/postgresql.sql
// for a server; what fills them from an older database's rows is SchemaUpgrade's). A new table
// is one more step at the end of the list.
struct SchemaStep {
    int version = 0;
    QStringList tables;
};

// Every step in order; the first is the schema of the first version, khxx and lb.
const QList<SchemaStep>& schemaSteps();
int currentSchemaVersion();
// The tables a database of the version holds.
QStringList tablesUpTo(int version);
// The table that records the version, which the first versioned step brings.
QString schemaVersionTable();
