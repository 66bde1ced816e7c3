// Amounts and counts are typed by people and read back from any database column.
// Properties: reading any text never crashes; on plain ASCII it reads what the C library's
// strtod reads (minus the hex and inf/nan forms the program does not accept); a number printed
// with 17 significant digits reads back exactly.

#include "common/TextHelpers.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool identical(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

[[noreturn]] void fail(const char* what, const QByteArray& text, double got, double expected)
{
    std::fprintf(stderr, "fuzz_number_text: %s for \"%s\": %.17g, expected %.17g\n", what,
                 text.constData(), got, expected);
    std::abort();
}

// Text on which the program's rule and strtod's coincide.
bool strtodAgrees(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || std::strchr("xXiInN", c) != nullptr)
            return false;
    }
    return true;
}

void checkRoundTrip(double value, const QByteArray& source)
{
    if (!std::isfinite(value))
        return;
    const QString printed = formatFloatText(value, 17);
    const double reread = parseNumberText(printed);
    if (!identical(reread, value))
        fail("17 digits do not read back", source, reread, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const double value = parseNumberText(QString::fromUtf8(bytes));
    truncateToInt64(value);
    truncateToInt(value);
    formatNumberText(value);
    if (strtodAgrees(bytes)) {
        const std::string text(bytes.constData(), bytes.size());
        const double expected = std::strtod(text.c_str(), nullptr);
        if (!identical(value, expected))
            fail("differs from strtod", bytes, value, expected);
    }
    checkRoundTrip(value, bytes);

    // The same bytes as UTF-16 reach the full-width and other non-ASCII code units.
    const QString wide(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    checkRoundTrip(parseNumberText(wide), bytes);

    // And as a double of any bit pattern: NaN payloads, denormals, infinities.
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw, bytes);
        truncateToInt64(raw);
        truncateToInt(raw);
    }
    return 0;
}
