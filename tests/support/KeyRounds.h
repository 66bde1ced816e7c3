#pragma once

#include <QByteArray>

#include <sqlcipher/sqlite3.h>

// SQLCipher stretches the password with 256,000 rounds of PBKDF2 each time a file is made,
// opened or given a new key, and the tests do that thousands of times: it was four fifths of
// their run. Every test program and every helper process the tests start therefore begins with
// few rounds as the library's default for new connections (FewKeyRounds.cpp, linked into each
// of them, never into the program). The program sets no rounds of its own, so it follows that
// default throughout, and a file in SQLCipher 3's format keeps that version's settings, which
// its connection sets itself. A file that a program outside the tests must open (the sqlcipher
// shell) is made under the library's own default, kept in force by a RealKeyRounds.
namespace keyRounds {

constexpr int kTests = 1000;
// SQLCipher 4's own default, which every file of the program has.
constexpr int kLibrary = 256000;

// The rounds of the key derivation of every connection opened from now on.
inline bool setDefault(int rounds)
{
    sqlite3* db = nullptr;
    const QByteArray pragma = "PRAGMA cipher_default_kdf_iter = " + QByteArray::number(rounds);
    const bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK
                    && sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace keyRounds

// While it lives, new connections derive their keys as the shipped program does.
class RealKeyRounds {
public:
    RealKeyRounds() { keyRounds::setDefault(keyRounds::kLibrary); }
    ~RealKeyRounds() { keyRounds::setDefault(keyRounds::kTests); }
    RealKeyRounds(const RealKeyRounds&) = delete;
    RealKeyRounds& operator=(const RealKeyRounds&) = delete;
};
