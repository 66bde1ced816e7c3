#include "TextHelpers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

QString exactTextFromUtf8(QByteArrayView utf8)
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
        .decode(utf8);
}

QString removeAllSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.unicode() != 0x0020 && ch.unicode() != 0x3000)
            result.append(ch);
    }
    return result;
}

namespace {

// Customers type amounts with a Chinese input method, which happily produces
// full-width digits, signs and points; fold them to ASCII before reading.
// Anything else outside ASCII becomes a byte that can never be part of a
// number, so scanning stops there.
std::string toAsciiForNumber(const QString& text)
{
    std::string result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        char16_t code = ch.unicode();
        if (code >= 0xFF01 && code <= 0xFF5D)
            code = char16_t(code - 0xFEE0);
        else if (code == 0x3000)
            code = u' ';
        result.push_back(code < 0x80 ? char(code) : '\x7f');
    }
    return result;
}

bool isCBlank(char ch)
{
    // The isspace set of the "C" locale, spelled out so setlocale cannot widen it.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

std::optional<double> readNumberText(const QString& text)
{
    const std::string ascii = toAsciiForNumber(text);
    const std::size_t size = ascii.size();
    std::size_t pos = 0;

    while (pos < size && isCBlank(ascii[pos]))
        ++pos;

    bool negative = false;
    if (pos < size && (ascii[pos] == '+' || ascii[pos] == '-')) {
        negative = ascii[pos] == '-';
        ++pos;
    }

    // from_chars rejects a leading '+', so the sign is applied by hand and the
    // number handed over starts at the first digit or point.
    const std::size_t numberStart = pos;
    const std::size_t intStart = pos;
    while (pos < size && isDigit(ascii[pos]))
        ++pos;
    const std::size_t intEnd = pos;

    std::size_t fracStart = pos;
    std::size_t fracEnd = pos;
    if (pos < size && ascii[pos] == '.') {
        fracStart = pos + 1;
        fracEnd = fracStart;
        while (fracEnd < size && isDigit(ascii[fracEnd]))
            ++fracEnd;
    }
    if (intEnd == intStart && fracEnd == fracStart)
        return std::nullopt; // no digit on either side of the point: not a number
    pos = fracEnd;

    // The exponent only counts when at least one digit follows; "1e" and
    // "1e+" read as 1, as with strtod.
    long long exponent = 0;
    if (pos < size && (ascii[pos] == 'e' || ascii[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        bool expNegative = false;
        if (expPos < size && (ascii[expPos] == '+' || ascii[expPos] == '-')) {
            expNegative = ascii[expPos] == '-';
            ++expPos;
        }
        if (expPos < size && isDigit(ascii[expPos])) {
            // Only needed to tell overflow from underflow below; saturate
            // well beyond any double exponent instead of overflowing.
            constexpr long long exponentCap = 1'000'000'000'000LL;
            while (expPos < size && isDigit(ascii[expPos])) {
                if (exponent < exponentCap)
                    exponent = exponent * 10 + (ascii[expPos] - '0');
                ++expPos;
            }
            if (expNegative)
                exponent = -exponent;
            pos = expPos;
        }
    }

    const char* first = ascii.data() + numberStart;
    const char* last = ascii.data() + pos;
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(first, last, magnitude, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here, so work out from the
        // decimal exponent of the leading significant digit which way it
        // went. All-zero mantissas never get here (they convert to 0).
        long long leadingExponent = 0;
        std::size_t i = intStart;
        while (i < intEnd && ascii[i] == '0')
            ++i;
        if (i < intEnd) {
            leadingExponent = static_cast<long long>(intEnd - i) - 1;
        } else {
            std::size_t j = fracStart;
            while (j < fracEnd && ascii[j] == '0')
                ++j;
            leadingExponent = -static_cast<long long>(j - fracStart) - 1;
        }
        magnitude = leadingExponent + exponent >= 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        return 0.0; // cannot happen for the prefix validated above
    }

    return negative ? -magnitude : magnitude;
}

double parseNumberText(const QString& text) { return readNumberText(text).value_or(0.0); }

qint64 truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; every double below it and above -2^63
    // truncates into range.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Anything strictly between these truncates into int's range.
    constexpr double upper = double(std::numeric_limits<int>::max()) + 1.0;
    constexpr double lower = double(std::numeric_limits<int>::min()) - 1.0;
    if (value >= upper)
        return std::numeric_limits<int>::max();
    if (value <= lower)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

QString formatFloatText(double value, int significantDigits)
{
    // In the fixed branch of %g the exponent is below the precision, so the
    // text never exceeds the precision plus sign, point, "0.000" and exponent.
    // Grow anyway rather than trust that arithmetic.
    std::string buffer(static_cast<std::size_t>(qMax(significantDigits, 6)) + 32, '\0');
    for (;;) {
        const std::to_chars_result result =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                          std::chars_format::general, significantDigits);
        if (result.ec == std::errc()) {
            return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
        }
        buffer.resize(buffer.size() * 2);
    }
}

QString formatNumberText(double value) { return formatFloatText(value, 13); }

namespace {

// Functions rather than globals so other translation units' static
// initialisers can format dates safely.
QDate firstShownDate()
{
    static const QDate first(100, 1, 1);
    return first;
}

QDate lastShownDate()
{
    static const QDate last(9999, 12, 31);
    return last;
}

// Decimal digits of a number that is never negative here (shown years start at 100), written
// at `out`; returns the end.
template <typename Char> Char* writeDigits(Char* out, int number)
{
    Char digits[10];
    int count = 0;
    do {
        digits[count++] = Char(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// One of the marks 年, 月 and 日, in UTF-16 or in UTF-8 (three bytes each).
char16_t* writeMark(char16_t* out, char16_t mark)
{
    *out++ = mark;
    return out;
}

char* writeMark(char* out, char16_t mark)
{
    *out++ = char(0xE0 | (mark >> 12));
    *out++ = char(0x80 | ((mark >> 6) & 0x3F));
    *out++ = char(0x80 | (mark & 0x3F));
    return out;
}

// formatDateText's text written at `out`, built in a buffer without an allocation: the
// customer grid formats two dates for every row. Returns the end.
template <typename Char> Char* writeShownDate(Char* out, const QDate& date)
{
    QDate shown = date;
    if (!date.isValid() || date < firstShownDate())
        shown = firstShownDate();
    else if (date > lastShownDate())
        shown = lastShownDate();
    int year = 0;
    int month = 0;
    int day = 0;
    shown.getDate(&year, &month, &day);
    out = writeMark(writeDigits(out, year), u'年');
    out = writeMark(writeDigits(out, month), u'月');
    return writeMark(writeDigits(out, day), u'日');
}

} // namespace

QString formatDateText(const QDate& date)
{
    char16_t text[16];
    const char16_t* end = writeShownDate(text, date);
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

void appendBytes(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    std::copy(bytes.begin(), bytes.end(), out.data() + start);
}

void appendDateUtf8(QByteArray& out, const QDate& date)
{
    char text[32];
    const char* end = writeShownDate(text, date);
    appendBytes(out, QByteArrayView(text, end - text));
}

QDate parseDateText(QStringView text)
{
    // Read back where a grid cell is painted, so no regular expression and no allocation.
    int parts[3] = {};
    const char16_t units[3] = {u'年', u'月', u'日'};
    qsizetype at = 0;
    for (int part = 0; part < 3; ++part) {
        const qsizetype start = at;
        while (at < text.size() && at - start < 5 && text[at] >= u'0' && text[at] <= u'9')
            parts[part] = parts[part] * 10 + (text[at++].unicode() - u'0');
        if (at == start || at - start > 4 || at >= text.size() || text[at] != units[part])
            return QDate();
        ++at;
    }
    return at == text.size() ? QDate(parts[0], parts[1], parts[2]) : QDate();
}

QString daysToExpiryText(const QDate& expiry, const QDate& today)
{
    const qint64 days = today.daysTo(expiry);
    if (days > 0)
        return QStringLiteral("（还有 %1 天）").arg(days);
    if (days == 0)
        return QStringLiteral("（今天到期）");
    return QStringLiteral("（已过期 %1 天）").arg(-days);
}

QString formatDateTimeText(const QDateTime& dateTime)
{
    // Clamp on the wall-clock date and time as stored. Comparing QDateTime
    // objects would go through UTC and shift the bounds by the zone offset.
    QDate date = dateTime.date();
    QTime time = dateTime.time();
    if (!dateTime.isValid() || date < firstShownDate()) {
        date = firstShownDate();
        time = QTime(0, 0, 0);
    } else if (date > lastShownDate()) {
        date = lastShownDate();
        time = QTime(23, 59, 59);
    }

    QString text = formatDateText(date);
    const int hour = time.hour();
    const int minute = time.minute();
    const int second = time.second();
    if (second != 0) {
        text += QString::number(hour) + u'时' + QString::number(minute) + u'分'
                + QString::number(second) + u'秒';
    } else if (minute != 0) {
        text += QString::number(hour) + u'时' + QString::number(minute) + u'分';
    } else if (hour != 0) {
        text += QString::number(hour) + u'时';
    }
    return text;
}

bool isPlainDecimal(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}
