#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <QtGlobal>
#include <optional>

// Text conversions shared by the list views, the editors and the printouts.
// None of them look at the C or Qt locale: the program runs under a Chinese
// locale, and numbers and dates must read and print the same on every machine.

// Drops every ASCII space (U+0020) and ideographic space (U+3000). Other
// whitespace such as tabs or no-break spaces is kept.
QString removeAllSpaces(const QString& text);

// UTF-8 decoded exactly as stored: a leading U+FEFF is a character of the text, not a byte
// order mark to drop (QString::fromUtf8 would drop it).
QString exactTextFromUtf8(QByteArrayView utf8);

// Reads the leading decimal number the way C strtod does (leading C-locale
// blanks, sign, digits, optional point and fraction, optional exponent), after
// folding full-width ASCII forms and U+3000 to ASCII. Anything after the number
// is ignored; text that does not start with a number gives 0. No hex and no
// inf/nan words. Overflow gives +-infinity, underflow gives 0 or a denormal.
double parseNumberText(const QString& text);
// The same reading, nullopt when the text does not start with a number: a price typed as
// "面议" is not a price of 0.
std::optional<double> readNumberText(const QString& text);

// Whether the text is a plain decimal number and nothing else: an optional sign, digits, and
// optionally a point with more digits ("-12.5", "+300", "0.10"). Such a text reads the same in
// every sum of the program and in every spreadsheet.
bool isPlainDecimal(const QString& text);

// Truncate toward zero, saturating at the type's limits; NaN gives 0.
// Use these instead of a plain cast so that extreme input is never undefined
// behaviour.
qint64 truncateToInt64(double value);
int truncateToInt(double value);

// printf "%.<significantDigits>g", independent of the locale.
QString formatFloatText(double value, int significantDigits);

// printf "%.13g": the form numbers are shown and stored as text.
QString formatNumberText(double value);

// `bytes` appended to `out`: QByteArray::append takes the general path of insert, which costs a
// reader of a million cells a few times the copy itself.
void appendBytes(QByteArray& out, QByteArrayView bytes);

// "2013年4月7日". The date is clamped to 100-01-01 .. 9999-12-31; an invalid
// date shows as 100年1月1日.
QString formatDateText(const QDate& date);
// The same text in UTF-8, appended to `out`.
void appendDateUtf8(QByteArray& out, const QDate& date);

// The day a formatDateText text shows ("2013年4月7日"); an invalid date for any other text.
QDate parseDateText(QStringView text);

// How far an expiry is from today, as it follows the expiry's date: "（还有 3 天）",
// "（今天到期）", "（已过期 2 天）".
QString daysToExpiryText(const QDate& expiry, const QDate& today);

// formatDateText of the date followed by the 24-hour time, omitting trailing
// zero parts: "14时7分9秒", "0时5分", "9时", nothing at midnight. The value is
// clamped to 100-01-01 00:00:00 .. 9999-12-31 23:59:59 (invalid shows as the
// lower end) in its own time zone; milliseconds are ignored.
QString formatDateTimeText(const QDateTime& dateTime);
