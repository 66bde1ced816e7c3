// Every value a database hands out is shown in the grid, the balloon, the form and on paper.
// Properties: showing any value never crashes; numbers show as printf's %g would show them;
// dates show their wall-clock date and time clamped to the years shown, which read back.

#include "common/TextHelpers.h"
#include "db/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what, const QString& shown)
{
    std::fprintf(stderr, "fuzz_value_display: %s (shown \"%s\")\n", what,
                 shown.toUtf8().constData());
    std::abort();
}

QString printfG(double number, int digits)
{
    char text[512];
    std::snprintf(text, sizeof text, "%.*g", digits, number);
    return QString::fromLatin1(text);
}

void checkNumber(const Value& value, double number, int digits)
{
    const QString shown = value.toDisplayText();
    if (shown != printfG(number, digits))
        fail("differs from printf", shown);
    if (formatFloatText(number, digits + 4) != printfG(number, digits + 4))
        fail("differs from printf at more digits", shown);
    value.toCount();
}

QDateTime dateTimeFrom(FuzzedDataProvider& input)
{
    // Julian days well past both ends of what QDate holds, and every time of day.
    const qint64 julianDay =
        input.ConsumeIntegralInRange<qint64>(-1'000'000'000'000LL, 1'000'000'000'000LL);
    const QDate date = input.ConsumeBool()
                           ? QDate::fromJulianDay(julianDay)
                           : QDate::fromJulianDay(1'721'426 + julianDay % 4'000'000);
    const QTime time =
        QTime::fromMSecsSinceStartOfDay(input.ConsumeIntegralInRange<int>(0, 24 * 3600 * 1000 - 1));
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return QDateTime(date, time, Qt::UTC);
    case 1:
        return QDateTime(date, time, Qt::OffsetFromUTC,
                         input.ConsumeIntegralInRange<int>(-14 * 3600, 14 * 3600));
    default:
        return QDateTime(date, time); // local time
    }
}

void checkDate(const QDateTime& dateTime)
{
    const Value value = Value::date(dateTime);
    const QString shown = value.toDisplayText();
    value.toCount();
    if (value.toDate() != dateTime)
        fail("a date value's date changed", shown);
    const QDate first(100, 1, 1);
    const QDate last(9999, 12, 31);
    QDateTime expected;
    if (!dateTime.isValid() || dateTime.date() < first)
        expected = QDateTime(first, QTime(0, 0), Qt::UTC);
    else if (dateTime.date() > last)
        expected = QDateTime(last, QTime(23, 59, 59), Qt::UTC);
    else
        expected = QDateTime(
            dateTime.date(),
            QTime(dateTime.time().hour(), dateTime.time().minute(), dateTime.time().second()),
            Qt::UTC);
    if (Value::parseDateText(shown) != expected)
        fail("the shown date does not read back as the clamped wall-clock time", shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: {
        const float number = input.ConsumeFloatingPoint<float>();
        checkNumber(Value::single(number), number, 6);
        break;
    }
    case 1: {
        const double number = input.ConsumeFloatingPoint<double>();
        checkNumber(Value::real(number), number, 13);
        break;
    }
    case 2: {
        // Raw bit patterns too: NaNs with payloads and denormals.
        double number = 0;
        const std::string bits = input.ConsumeBytesAsString(sizeof number);
        std::memcpy(&number, bits.data(), bits.size());
        checkNumber(Value::real(number), number, 13);
        break;
    }
    case 3: {
        const qint64 number = input.ConsumeIntegral<qint64>();
        const Value value = Value::integer(number);
        if (value.toDisplayText() != QString::number(number) || value.toCount() != number)
            fail("an integer changed", value.toDisplayText());
        break;
    }
    case 4:
        checkDate(dateTimeFrom(input));
        break;
    case 5: {
        const std::string bytes = input.ConsumeRemainingBytesAsString();
        const Value value = Value::text(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        if (value.toDisplayText() != value.textValue())
            fail("a text changed", value.toDisplayText());
        value.toCount();
        value.toDate();
        break;
    }
    default: {
        const bool flag = input.ConsumeBool();
        Value::truth(flag).toDisplayText();
        Value::bytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))
            .toDisplayText();
        Value().toDisplayText();
        break;
    }
    }
    return 0;
}
