// Linked into every test program and helper process (tests/CMakeLists.txt): few rounds of key
// derivation from before main() on, as KeyRounds.h explains.
#include "KeyRounds.h"

#include <cstdio>
#include <cstdlib>

namespace {

const bool kFewRounds = [] {
    if (!keyRounds::setDefault(keyRounds::kTests)) {
        std::fputs("SQLCipher refused the tests' rounds of key derivation\n", stderr);
        std::abort();
    }
    return true;
}();

} // namespace
