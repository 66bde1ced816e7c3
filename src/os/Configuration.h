#pragma once

#include <QString>

// What set.ini in the program folder says. The file belongs to the administrator: it is read
// afresh on every load and never written back (only an old password line is ever taken out of
// it), and every missing entry has a default so the program runs without one.
struct Configuration {
    // "sqlcipher" or "odbc" (lower case) when recognised; any other text is kept as written so
    // the database opener can name it when it refuses.
    QString engine;
    QString connection; // ODBC connection string
    // The key of the local encrypted database as set.ini gives it, or the shipped default.
    // Installations from before the keyring keep it there, and administrators preset it; the
    // program never writes it.
    QString password;
    // Whether set.ini gives the password, rather than the shipped default standing in.
    bool passwordGiven = false;
    QString homePage;
    QString author;

    static Configuration load(const QString& programFolder);
    // The settings file of the program in that folder.
    static QString settingsFile(const QString& programFolder);
    // The key every installation starts with, until its user changes it.
    static QString defaultPassword();
    // Takes the password line out of set.ini once the key lives elsewhere; every other line
    // keeps its bytes. False when the file could not be rewritten.
    static bool removePassword(const QString& programFolder);
    // Points set.ini at another database: 引擎 set to the engine and, when given, 连接 to the
    // connection string. Every other line keeps its bytes. False when the file could not be
    // rewritten, and then it is as it was.
    static bool switchEngine(const QString& programFolder, const QString& engine,
                             const QString& connection = QString());
    static QString sqlCipherEngine();
    static QString odbcEngine();
};
