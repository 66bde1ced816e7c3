#pragma once

#include <QString>

#include <optional>

class Database;

// Every write of a category, announced on the connection's DataChanges once the database has
// taken it.
class CategoryWrites {
public:
    explicit CategoryWrites(Database& database) : m_database(database) {}

    // The new category's number; nullopt when the database refused it.
    std::optional<qint64> add(const QString& name);
    bool rename(qint64 number, const QString& oldName, const QString& newName);
    bool remove(qint64 number);

private:
    Database& m_database;
};
