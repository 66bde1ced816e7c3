#pragma once

#include "os/KeyStore.h"

#include <QHash>

// A keyring in memory, or none at all when `available` is false.
class FakeKeyStore : public KeyStore {
public:
    bool isAvailable() override { return available; }
    std::optional<QString> read(const QString& databaseFile) override
    {
        if (!available || !keys.contains(databaseFile))
            return std::nullopt;
        return keys.value(databaseFile);
    }
    bool store(const QString& databaseFile, const QString& key) override
    {
        if (available)
            keys.insert(databaseFile, key);
        return available;
    }
    bool forget(const QString& databaseFile) override
    {
        keys.remove(databaseFile);
        return true;
    }

    bool available = true;
    QHash<QString, QString> keys; // database file -> key
};
