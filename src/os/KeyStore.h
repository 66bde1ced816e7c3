#pragma once

#include <QString>

#include <optional>

// Where the user chose to keep the key of one database file: the system's keyring. Nothing is
// ever kept in a file of ours. Each database file has an entry of its own, so two installations
// on one computer do not share a key.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Whether the system has a keyring to keep keys in. Without one the user is asked for the
    // password at every start.
    virtual bool isAvailable() = 0;
    // The key kept for the database file, or nullopt when none is kept (or no keyring exists).
    virtual std::optional<QString> read(const QString& databaseFile) = 0;
    // Keeps the key for the database file, replacing the one kept before. False when the
    // keyring refused.
    virtual bool store(const QString& databaseFile, const QString& key) = 0;
    // Forgets the key of the database file; true also when none was kept.
    virtual bool forget(const QString& databaseFile) = 0;
};

// No keyring at all: nothing is kept, and the password is asked for at every start.
class NoKeyStore : public KeyStore {
public:
    bool isAvailable() override { return false; }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool store(const QString&, const QString&) override { return false; }
    bool forget(const QString&) override { return true; }
};
