#pragma once

#include "db/Database.h"
#include "os/Configuration.h"

#include <QString>
#include <QTemporaryDir>

// A fresh, empty customer database for one test, on one of the engines the program supports:
// "sqlcipher" (a new encrypted file in a temporary program folder) or "postgresql" (the
// throwaway server that the test script starts; its ODBC connection string comes in
// MOYUAN_TEST_ODBC).
class TestDatabase {
public:
    static constexpr const char* password = "testpass";

    // The engines to run database cases on: postgresql only when its server is there.
    static QStringList engines();
    // initTestCase_data() of a test that runs every case on every engine: the global column
    // "engine", one row per engine.
    static void addEngineRows();
    // Why the engine cannot run here, or empty.
    static QString unavailableReason(const QString& engine);
    static Configuration configuration(const QString& engine);

    // Opens the engine over an empty database; false with the reason in error().
    bool open(const QString& engine);
    Database& database() { return m_database; }
    // Adds `count` customers 客户0, 客户1, … of the space type 虚拟主机 in one transaction: a
    // large list for the tests that need one. False when an insert failed.
    bool addNumberedCustomers(int count);
    // Takes the open database back to the schema of the first version, khxx and lb alone, as a
    // database of an older program has it: its next open brings it up to date.
    bool makeFirstVersion();
    QString programFolder() const { return m_folder.path(); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    Database m_database;
    QString m_error;
};
