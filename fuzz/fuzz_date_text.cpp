// Dates come back from databases as text in many spellings, and people type them into the
// search box. Properties: parsing never crashes; the QString and the UTF-8 readers agree; a
// parsed date is valid, and what the program shows for it reads back as the same date and time.

#include "common/TextHelpers.h"
#include "db/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "fuzz_date_text: %s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

void check(const QString& text)
{
    const std::optional<QDateTime> parsed = Value::parseDateText(text);
    if (Value::text(text).toDate() != parsed.value_or(Value::earliestDate()))
        fail("a text value's date is not the parsed one", text);
    if (!parsed)
        return;
    if (!parsed->isValid() || parsed->time().msec() != 0)
        fail("parsed to an invalid date or one with milliseconds", text);
    // Years below 100 are shown as the earliest date, so only later ones can come back.
    if (parsed->date().year() < 100)
        return;
    const QString shown = formatDateTimeText(*parsed);
    if (Value::parseDateText(shown) != parsed)
        fail("the shown date and time do not read back", text);
    const QString day = formatDateText(parsed->date());
    if (Value::parseDateText(day) != QDateTime(parsed->date(), QTime(0, 0), Qt::UTC))
        fail("the shown day does not read back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView utf8(data, qsizetype(size));
    const QString text = QString::fromUtf8(utf8);
    if (Value::parseDateUtf8(utf8) != Value::parseDateText(text))
        fail("the UTF-8 and the QString readers disagree", text);
    check(text);
    // The same bytes as UTF-16 reach full-width digits, ideographic spaces and other scripts.
    check(QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2)));
    return 0;
}
