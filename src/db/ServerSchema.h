#pragma once

#include <QString>
#include <QStringList>

// The statements of db/schema/postgresql.sql that make one table and its indexes, comments
// taken out, in the file's order.
QStringList serverSchemaStatements(const QString& table);
