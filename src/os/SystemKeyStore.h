#pragma once

#include "os/KeyStore.h"

#include <optional>

// The keyring of the system through Qt Keychain: the Secret Service on Linux (GNOME Keyring,
// KWallet), the Credential Manager on Windows. Its calls are asynchronous; here each one waits
// for its answer, with a time limit, so that a keyring that hangs never holds up the program
// for long. Never falls back to a file when there is no keyring.
class SystemKeyStore : public KeyStore {
public:
    bool isAvailable() override;
    std::optional<QString> read(const QString& databaseFile) override;
    bool store(const QString& databaseFile, const QString& key) override;
    bool forget(const QString& databaseFile) override;

private:
    // Asked once: whether a keyring answers does not change while the program runs.
    std::optional<bool> m_available;
};
