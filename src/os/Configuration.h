#pragma once

#include <QString>

// What set.ini in the program folder says. The file belongs to the administrator: it is read
// afresh on every load and never written back, and every missing entry has a default so the
// program runs without one.
struct Configuration {
    // "sqlcipher" or "odbc" (lower case) when recognised; any other text is kept as written so
    // the database opener can name it when it refuses.
    QString engine;
    QString connection; // ODBC connection string
    QString password;   // key of the local encrypted database
    QString homePage;
    QString author;

    static Configuration load(const QString& programFolder);
    // The settings file of the program in that folder.
    static QString settingsFile(const QString& programFolder);
};
