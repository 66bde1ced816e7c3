/*
 * Checks, mostly from tables of rows, the helpers that strip spaces, read and write numbers, cut
 * doubles down to integers, and write dates and money in Chinese. Qt Test runs a slot ending in
 * _data first, then its partner once per row, which fetches the columns by name and compares the
 * free function's result with the expected one. The parser's results are compared bit for bit,
 * other results with QCOMPARE. The slots keep no members. The only state that could leak from one
 * to another is the process's locale, which numbersIgnoreLocale changes and puts back.
 */
#include "common/CapitalAmount.h"
#include "common/TextHelpers.h"

#include <QLocale>
#include <QTimeZone>
#include <QtTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// QCOMPARE on doubles is fuzzy and treats 0 and -0 alike; the parser is
// meant to be exact, sign of zero included.
bool sameDouble(double a, double b)
{
    // This has to come before the bit comparison: NaN has many bit patterns, and any of them
    // counts as equal to any other here.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 and -0.0 differ in the sign bit alone, so the rows for "-0" and "-" can ask for
    // different zeros.
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

// Text for the failure message. 17 significant digits are enough to tell any two doubles apart,
// and the suffix makes a mismatch that lies only in the sign of zero visible.
QByteArray describe(double value)
{
    return QByteArray::number(value, 'g', 17)
           + (std::signbit(value) && value == 0 ? " (negative)" : "");
}

} // namespace

class TestTextHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removeAllSpaces_data();
    void removeAllSpaces();

    void parseNumberText_data();
    void parseNumberText();

    void truncate_data();
    void truncate();

    void formatFloatText_data();
    void formatFloatText();

    // Has no _data partner, so it runs once.
    void numbersIgnoreLocale();

    void formatDateText_data();
    void formatDateText();

    void formatDateTimeText_data();
    void formatDateTimeText();

    void capitalAmountText_data();
    void capitalAmountText();
};

void TestTextHelpers::removeAllSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii spaces everywhere") << QStringLiteral(" a b  c ") << QStringLiteral("abc");
    QTest::newRow("ideographic spaces")
        << QStringLiteral("\u3000张\u3000三\u3000") << QStringLiteral("张三");
    QTest::newRow("both kinds mixed")
        << QStringLiteral(" \u3000 李 四\u3000 ") << QStringLiteral("李四");
    // QString's == holds between a null and an empty string, so this row and the next accept
    // either.
    QTest::newRow("nothing but spaces") << QStringLiteral("  \u3000 \u3000") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Only U+0020 and U+3000 may go. A test by QChar::isSpace would also drop the tab, the line
    // ends, the no-break space and the em space, and fail here.
    QTest::newRow("other whitespace kept")
        << QStringLiteral("a\tb\nc\u00A0d\u2003e\r") << QStringLiteral("a\tb\nc\u00A0d\u2003e\r");
    // The digits stay full-width: this helper only removes, while parseNumberText also reads such
    // digits as ASCII ones.
    QTest::newRow("full-width letters kept") << QStringLiteral("１ ２") << QStringLiteral("１２");
    // The two rare characters take two UTF-16 units each, and the units of a pair must stay
    // together and in order.
    QTest::newRow("surrogate pair kept")
        << QStringLiteral("𠀀 x\u3000𠀁") << QStringLiteral("𠀀x𠀁");
}

void TestTextHelpers::removeAllSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The :: is needed because the slot has the same name as the helper. Without it the call would
    // find the member, which takes no argument.
    QCOMPARE(::removeAllSpaces(text), expected);
}

void TestTextHelpers::parseNumberText_data()
{
    QTest::addColumn<QString>("text");
    // Qt Test insists that a streamed value has exactly the column's type, hence 42.0 rather than
    // 42 here and qint64(2) in the tables further down.
    QTest::addColumn<double>("expected");

    // Plain decimals.
    QTest::newRow("integer") << QStringLiteral("42") << 42.0;
    QTest::newRow("decimal") << QStringLiteral("12.5") << 12.5;
    QTest::newRow("negative") << QStringLiteral("-3.25") << -3.25;
    QTest::newRow("plus sign") << QStringLiteral("+7") << 7.0;
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("sign and leading point") << QStringLiteral("-.25") << -0.25;
    // Expects the negative zero, which sameDouble tells from 0.0.
    QTest::newRow("negative zero") << QStringLiteral("-0") << -0.0;
    // The value is far above 2^64, so the digits cannot simply be gathered in a 64-bit integer.
    // The result is the double nearest to the whole number.
    QTest::newRow("many digits") << QStringLiteral("123456789012345678901234567890")
                                 << 1.2345678901234568e29;
    QTest::newRow("largest double")
        << QStringLiteral("1.7976931348623157e308") << 1.7976931348623157e308;

    // Full-width forms from Chinese input methods.
    QTest::newRow("full-width negative decimal") << QStringLiteral("－１２．５") << -12.5;
    QTest::newRow("full-width plus") << QStringLiteral("＋３") << 3.0;
    QTest::newRow("full-width exponent") << QStringLiteral("１ｅ３") << 1000.0;
    // 0.02 has no exact binary form, so the bitwise comparison asks for the same rounding as the
    // compiler gives the literal.
    QTest::newRow("full-width E and minus") << QStringLiteral("２Ｅ－２") << 0.02;
    QTest::newRow("full-width and ascii mixed") << QStringLiteral("1２.５0") << 12.5;

    // Leading blanks: the C isspace set plus U+3000, nothing else.
    QTest::newRow("ideographic blanks") << QStringLiteral("\u3000\u300012") << 12.0;
    QTest::newRow("all C blanks") << QStringLiteral(" \t\n\v\f\r8") << 8.0;
    QTest::newRow("blanks of both kinds") << QStringLiteral("\u3000 \t－５") << -5.0;
    // The no-break space ends the reading before any digit is seen, so the result is 0 and not 7.
    QTest::newRow("no-break space is not blank") << QStringLiteral("\u00A07") << 0.0;
    // The minus is dropped when no number follows it: the result is 0.0, not -0.0.
    QTest::newRow("blank between sign and digits") << QStringLiteral("- 5") << 0.0;

    // Exponents.
    QTest::newRow("exponent") << QStringLiteral("1.5e3") << 1500.0;
    QTest::newRow("upper-case negative exponent") << QStringLiteral("2E-2") << 0.02;
    QTest::newRow("exponent with plus") << QStringLiteral("1e+2") << 100.0;
    QTest::newRow("trailing point and exponent") << QStringLiteral("5.e2") << 500.0;
    QTest::newRow("leading point and exponent") << QStringLiteral(".5e-1") << 0.05;
    // An exponent counts only if at least one digit follows the e and its optional sign. Otherwise
    // the number ends before the e and the mantissa stands, as in the next three rows.
    QTest::newRow("dangling e") << QStringLiteral("1e") << 1.0;
    QTest::newRow("dangling e and sign") << QStringLiteral("1e+") << 1.0;
    QTest::newRow("e, sign and junk") << QStringLiteral("3e-x") << 3.0;
    QTest::newRow("blank after e") << QStringLiteral("1e 5") << 1.0;

    // Whatever follows the number is ignored.
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << 12.0;
    QTest::newRow("second point") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("trailing currency") << QStringLiteral("12元") << 12.0;
    QTest::newRow("trailing blank and digits") << QStringLiteral("4 5") << 4.0;
    // The 0 is read and the x ends the number. strtod would take the text as hexadecimal and give
    // 26.
    QTest::newRow("hex is not read") << QStringLiteral("0x1A") << 0.0;

    // Text that does not start with a number.
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("blanks only") << QStringLiteral(" \u3000 ") << 0.0;
    QTest::newRow("lone point") << QStringLiteral(".") << 0.0;
    // Positive zero, unlike "-0" above, because there is no digit for the sign to apply to.
    QTest::newRow("lone sign") << QStringLiteral("-") << 0.0;
    QTest::newRow("sign and point") << QStringLiteral("+.") << 0.0;
    QTest::newRow("exponent without mantissa") << QStringLiteral("e5") << 0.0;
    QTest::newRow("point and exponent") << QStringLiteral(".e5") << 0.0;
    // strtod accepts this word and the next two, so a parser built on it would need to refuse them
    // first.
    QTest::newRow("inf word") << QStringLiteral("inf") << 0.0;
    QTest::newRow("infinity word") << QStringLiteral("-infinity") << 0.0;
    QTest::newRow("nan word") << QStringLiteral("nan") << 0.0;

    // Out of range, decided by where the leading digit lands.
    QTest::newRow("overflow") << QStringLiteral("1e400") << kInf;
    QTest::newRow("negative overflow") << QStringLiteral("-1e400") << -kInf;
    // Mantissa and exponent count together: 0.000001e320 is 1e314, above the largest double of
    // about 1.8e308.
    QTest::newRow("overflow from a small fraction") << QStringLiteral("0.000001e320") << kInf;
    // The exponent has more digits than a 64-bit integer can hold, so it must be capped while it
    // is read. If it wrapped round, the result could be any number.
    QTest::newRow("huge exponent") << QStringLiteral("1e99999999999999999999999") << kInf;
    // The opposite case: 311 looks too large, but four places are lost to the fraction and 1e307
    // still fits. A check of the exponent alone would give infinity.
    QTest::newRow("in range thanks to leading zeros") << QStringLiteral("0.0001e311") << 1e307;
    QTest::newRow("underflow") << QStringLiteral("1e-400") << 0.0;
    // A number too small for a double keeps its sign, so this is -0.0.
    QTest::newRow("negative underflow") << QStringLiteral("-1e-400") << -0.0;
    // 100000e-405 is 1e-400, below the smallest denormal of about 4.9e-324, although the mantissa
    // has six digits.
    QTest::newRow("underflow despite long mantissa") << QStringLiteral("100000e-405") << 0.0;
    QTest::newRow("hugely negative exponent") << QStringLiteral("7e-99999999999999999999") << 0.0;
    // Below the smallest normal double, about 2.2e-308, yet it must not be flushed to zero.
    QTest::newRow("denormal") << QStringLiteral("1e-310") << 1e-310;
    // A mantissa of zero has no leading digit to place, so no exponent can turn it into infinity.
    QTest::newRow("zero with huge exponent") << QStringLiteral("0e99999") << 0.0;
}

void TestTextHelpers::parseNumberText()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double actual = ::parseNumberText(text);
    QVERIFY2(sameDouble(actual, expected), describe(actual) + " != " + describe(expected));
}

void TestTextHelpers::truncate_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected64");
    QTest::addColumn<int>("expected32");

    QTest::newRow("positive fraction") << 2.9 << qint64(2) << 2;
    // Cut toward zero: -2.9 gives -2, where rounding down would give -3.
    QTest::newRow("negative fraction") << -2.9 << qint64(-2) << -2;
    QTest::newRow("below one") << -0.5 << qint64(0) << 0;
    // Casting NaN or an out-of-range double to an integer is undefined in C++. These rows fix the
    // answers instead: 0 for NaN, the nearest limit for the rest.
    QTest::newRow("NaN") << kNaN << qint64(0) << 0;
    QTest::newRow("+inf") << kInf << kInt64Max << kIntMax;
    QTest::newRow("-inf") << -kInf << kInt64Min << kIntMin;
    // Follows a value through both helpers: the text becomes infinity in the parser, and infinity
    // becomes the limit of each integer type.
    QTest::newRow("parsed 1e400") << ::parseNumberText(QStringLiteral("1e400")) << kInt64Max
                                  << kIntMax;
    QTest::newRow("parsed -1e400")
        << ::parseNumberText(QStringLiteral("-1e400")) << kInt64Min << kIntMin;
    QTest::newRow("twenty nines") << 99999999999999999999.0 << kInt64Max << kIntMax;
    QTest::newRow("minus twenty nines") << -99999999999999999999.0 << kInt64Min << kIntMin;

    // Edges of the 64-bit range: 2^63 itself overflows, -2^63 fits.
    QTest::newRow("2^63") << 9223372036854775808.0 << kInt64Max << kIntMax;
    // Doubles just below 2^63 lie 1024 apart, so this is the last one that fits. 2^63 - 1 has no
    // double of its own and converts to 2^63, which matters when a range check compares against
    // the integer maximum.
    QTest::newRow("largest double below 2^63")
        << 9223372036854774784.0 << qint64(9223372036854774784LL) << kIntMax;
    QTest::newRow("-2^63") << -9223372036854775808.0 << kInt64Min << kIntMin;

    // Edges of the 32-bit range, where the fraction must not tip it over.
    QTest::newRow("int max plus fraction") << 2147483647.9 << qint64(2147483647) << kIntMax;
    // The 64-bit result is still exact here while the 32-bit one is already held at its limit.
    QTest::newRow("int max plus one") << 2147483648.0 << qint64(2147483648LL) << kIntMax;
    // Without its fraction the value is exactly the int minimum, so it is in range although the
    // double itself is below the limit.
    QTest::newRow("int min minus fraction") << -2147483648.9 << qint64(-2147483648LL) << kIntMin;
    QTest::newRow("int min minus one") << -2147483649.0 << qint64(-2147483649LL) << kIntMin;
}

void TestTextHelpers::truncate()
{
    QFETCH(double, value);
    QFETCH(qint64, expected64);
    QFETCH(int, expected32);
    QCOMPARE(::truncateToInt64(value), expected64);
    QCOMPARE(::truncateToInt(value), expected32);
}

void TestTextHelpers::formatFloatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    // %.13g, the program's usual number text; these also go through formatNumberText.
    QTest::newRow("13: fraction") << 12.5 << 13 << QStringLiteral("12.5");
    QTest::newRow("13: whole number") << 100.0 << 13 << QStringLiteral("100");
    QTest::newRow("13: negative") << -12.5 << 13 << QStringLiteral("-12.5");
    QTest::newRow("13: zero") << 0.0 << 13 << QStringLiteral("0");
    QTest::newRow("13: negative zero") << -0.0 << 13 << QStringLiteral("-0");
    QTest::newRow("13: one third") << 1.0 / 3 << 13 << QStringLiteral("0.3333333333333");
    QTest::newRow("13: two thirds rounds") << 2.0 / 3 << 13 << QStringLiteral("0.6666666666667");
    // The sum is 0.30000000000000004. The stray 4 is the 17th digit, so it is rounded away at 13
    // digits, and the trailing zeros are dropped.
    QTest::newRow("13: binary noise hidden") << 0.1 + 0.2 << 13 << QStringLiteral("0.3");
    QTest::newRow("13: rounds up to one") << 0.99999999999999 << 13 << QStringLiteral("1");
    QTest::newRow("13: 1e20") << 1e20 << 13 << QStringLiteral("1e+20");
    QTest::newRow("13: sixteen digits")
        << 1234567890123456.0 << 13 << QStringLiteral("1.234567890123e+15");
    // %g writes plain digits while the decimal exponent is below the precision. It is 12 here and
    // 13 in the next row, which therefore switches to exponent form.
    QTest::newRow("13: largest fixed") << 9999999999999.0 << 13 << QStringLiteral("9999999999999");
    QTest::newRow("13: first exponent") << 10000000000000.0 << 13 << QStringLiteral("1e+13");
    // The lower bound of plain digits is an exponent of -4. At -5, in the next row, the exponent
    // form begins, with at least two exponent digits.
    QTest::newRow("13: small fixed") << 0.0001 << 13 << QStringLiteral("0.0001");
    QTest::newRow("13: small exponent") << 0.00001 << 13 << QStringLiteral("1e-05");
    QTest::newRow("13: tiny") << 1e-300 << 13 << QStringLiteral("1e-300");
    QTest::newRow("13: largest double")
        << std::numeric_limits<double>::max() << 13 << QStringLiteral("1.797693134862e+308");
    QTest::newRow("13: +inf") << kInf << 13 << QStringLiteral("inf");
    QTest::newRow("13: -inf") << -kInf << 13 << QStringLiteral("-inf");
    QTest::newRow("13: NaN") << kNaN << 13 << QStringLiteral("nan");

    // %.6g, the printf default.
    QTest::newRow("6: pi") << 3.14159265 << 6 << QStringLiteral("3.14159");
    QTest::newRow("6: seven digits") << 1234567.0 << 6 << QStringLiteral("1.23457e+06");
    QTest::newRow("6: six digits") << 123456.0 << 6 << QStringLiteral("123456");
    // The form is chosen after rounding: the exponent is 5 before it, but six digits round the
    // value up to 1000000, whose exponent 6 no longer fits.
    QTest::newRow("6: rounds into exponent") << 999999.5 << 6 << QStringLiteral("1e+06");
    QTest::newRow("6: small fixed") << 0.0001234567 << 6 << QStringLiteral("0.000123457");
    QTest::newRow("6: whole number") << 100.0 << 6 << QStringLiteral("100");

    // Other precisions keep printf's rules (0 means 1, ties go to even).
    QTest::newRow("0: tie to even down") << 2.5 << 0 << QStringLiteral("2");
    // 2.5 and 3.5 are exact in binary, so both are true ties, and each goes to its even neighbour.
    QTest::newRow("0: tie to even up") << 3.5 << 0 << QStringLiteral("4");
    // The exponent 1 is not below the precision 1, so the exponent form applies, and the tie
    // between 1 and 2 goes to the even 2.
    QTest::newRow("1: exponent form") << 15.0 << 1 << QStringLiteral("2e+01");
    QTest::newRow("17: full precision") << 0.1 << 17 << QStringLiteral("0.10000000000000001");
}

void TestTextHelpers::formatFloatText()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    QCOMPARE(::formatFloatText(value, digits), expected);
    // formatNumberText takes no precision, so only the rows for 13 digits can be put to it.
    if (digits == 13)
        QCOMPARE(::formatNumberText(value), expected);
}

void TestTextHelpers::numbersIgnoreLocale()
{
    // The program runs under a Chinese locale; a helper that leaned on
    // strtod, printf or QLocale would misread or miswrite the point under a
    // locale whose decimal separator is a comma.
    const QLocale savedQtLocale;
    // With a null name setlocale only reports the current locale. The text is copied because a
    // later setlocale call may overwrite the buffer it returns.
    const std::string savedCLocale = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    bool commaCLocale = false;
    // Which names exist depends on the system. setlocale returns null and changes nothing for an
    // unknown one, so the first that succeeds is used.
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            commaCLocale = true;
            break;
        }
    }

    // The results are only collected while the foreign locales are set. A failing QCOMPARE returns
    // from the function at once, which would skip the restoring below and leave the later slots
    // under the wrong locale.
    const double parsed = ::parseNumberText(QStringLiteral("１２.５e1"));
    const QString formatted = ::formatNumberText(-1234.5);
    const QString date = ::formatDateTimeText(QDateTime(QDate(2013, 4, 7), QTime(14, 7, 9)));

    std::setlocale(LC_ALL, savedCLocale.c_str());
    QLocale::setDefault(savedQtLocale);

    // 12.5e1 is 125. A parser that expected a comma would stop at the point and give 12.
    QCOMPARE(parsed, 125.0);
    QCOMPARE(formatted, QStringLiteral("-1234.5"));
    QCOMPARE(date, QStringLiteral("2013年4月7日14时7分9秒"));
    if (!commaCLocale)
        qInfo("No comma-decimal C locale installed; only the Qt default locale was changed");
}

void TestTextHelpers::formatDateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no leading zeros") << QDate(2013, 4, 7) << QStringLiteral("2013年4月7日");
    QTest::newRow("two-digit month and day")
        << QDate(2013, 12, 31) << QStringLiteral("2013年12月31日");
    QTest::newRow("three-digit year") << QDate(101, 2, 3) << QStringLiteral("101年2月3日");
    QTest::newRow("first shown date") << QDate(100, 1, 1) << QStringLiteral("100年1月1日");
    // Dates outside the years 100 to 9999 are moved to the nearer end, not refused.
    QTest::newRow("day before first") << QDate(99, 12, 31) << QStringLiteral("100年1月1日");
    QTest::newRow("year before Christ") << QDate(-5, 6, 7) << QStringLiteral("100年1月1日");
    QTest::newRow("last shown date") << QDate(9999, 12, 31) << QStringLiteral("9999年12月31日");
    QTest::newRow("day after last") << QDate(10000, 1, 1) << QStringLiteral("9999年12月31日");
    QTest::newRow("far future") << QDate(200000, 5, 5) << QStringLiteral("9999年12月31日");
    // An invalid date gives the first shown date rather than empty text.
    QTest::newRow("invalid") << QDate() << QStringLiteral("100年1月1日");
}

void TestTextHelpers::formatDateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(::formatDateText(date), expected);
    // The grid's UTF-8 form, appended after what is there.
    QByteArray utf8("前");
    // The same row checks both helpers. The character put in first would be lost if the helper
    // overwrote the array.
    appendDateUtf8(utf8, date);
    QCOMPARE(utf8, QByteArray("前") + expected.toUtf8());
}

void TestTextHelpers::formatDateTimeText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("expected");

    const QDate day(2013, 4, 7);

    // Which parts of the time are shown.
    QTest::newRow("hour minute second")
        << QDateTime(day, QTime(14, 7, 9)) << QStringLiteral("2013年4月7日14时7分9秒");
    // Zero parts at the end are left out: 9:00:00 ends after the hour.
    QTest::newRow("whole hour") << QDateTime(day, QTime(9, 0, 0))
                                << QStringLiteral("2013年4月7日9时");
    QTest::newRow("whole minute") << QDateTime(day, QTime(14, 30, 0))
                                  << QStringLiteral("2013年4月7日14时30分");
    QTest::newRow("minutes after midnight")
        << QDateTime(day, QTime(0, 5, 0)) << QStringLiteral("2013年4月7日0时5分");
    // A zero part in front of a shown one stays, since 3 seconds alone would not tell the hour and
    // minute.
    QTest::newRow("seconds after midnight")
        << QDateTime(day, QTime(0, 0, 3)) << QStringLiteral("2013年4月7日0时0分3秒");
    QTest::newRow("seconds on the hour")
        << QDateTime(day, QTime(23, 0, 59)) << QStringLiteral("2013年4月7日23时0分59秒");
    QTest::newRow("midnight") << QDateTime(day, QTime(0, 0, 0)) << QStringLiteral("2013年4月7日");

    // Milliseconds never show and never keep a part alive.
    QTest::newRow("milliseconds dropped")
        << QDateTime(day, QTime(14, 7, 9, 999)) << QStringLiteral("2013年4月7日14时7分9秒");
    QTest::newRow("milliseconds on the hour")
        << QDateTime(day, QTime(9, 0, 0, 500)) << QStringLiteral("2013年4月7日9时");
    // One millisecond past midnight looks like midnight itself, so the date stands alone.
    QTest::newRow("milliseconds after midnight")
        << QDateTime(day, QTime(0, 0, 0, 1)) << QStringLiteral("2013年4月7日");

    // Clamping of the whole value.
    QTest::newRow("before first") << QDateTime(QDate(99, 12, 31), QTime(23, 59, 59))
                                  << QStringLiteral("100年1月1日");
    QTest::newRow("first instant")
        << QDateTime(QDate(100, 1, 1), QTime(0, 0, 0)) << QStringLiteral("100年1月1日");
    // A value too late becomes the last second of the last day, not its midnight, so the time of
    // day is replaced too.
    QTest::newRow("after last") << QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0))
                                << QStringLiteral("9999年12月31日23时59分59秒");
    QTest::newRow("far after last") << QDateTime(QDate(123456, 7, 8), QTime(1, 0, 0))
                                    << QStringLiteral("9999年12月31日23时59分59秒");
    QTest::newRow("last day, early")
        << QDateTime(QDate(9999, 12, 31), QTime(8, 0, 0)) << QStringLiteral("9999年12月31日8时");
    QTest::newRow("last instant") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))
                                  << QStringLiteral("9999年12月31日23时59分59秒");
    QTest::newRow("invalid") << QDateTime() << QStringLiteral("100年1月1日");

    // The value's own wall clock is shown and clamped, whatever its zone.
    QTest::newRow("UTC") << QDateTime(day, QTime(14, 7, 9), QTimeZone::utc())
                         << QStringLiteral("2013年4月7日14时7分9秒");
    QTest::newRow("east of UTC") << QDateTime(day, QTime(23, 30, 0), QTimeZone(8 * 3600))
                                 << QStringLiteral("2013年4月7日23时30分");
    // In UTC this is already 04:00 on 1 January 10000. A comparison by instant would clamp it to
    // 23:59:59.
    QTest::newRow("last day, west of UTC")
        << QDateTime(QDate(9999, 12, 31), QTime(23, 0, 0), QTimeZone(-5 * 3600))
        << QStringLiteral("9999年12月31日23时");
    // In UTC this is 17:00 on the last day of year 99. A comparison by instant would lose the
    // hour.
    QTest::newRow("first day, east of UTC")
        << QDateTime(QDate(100, 1, 1), QTime(1, 0, 0), QTimeZone(8 * 3600))
        << QStringLiteral("100年1月1日1时");
}

void TestTextHelpers::formatDateTimeText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, expected);
    QCOMPARE(::formatDateTimeText(dateTime), expected);
}

void TestTextHelpers::capitalAmountText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << qint64(0) << QStringLiteral("零元整");
    // Below one yuan the yuan part is left out altogether, and 整 closes only amounts without jiao
    // and fen.
    QTest::newRow("fen only") << qint64(5) << QStringLiteral("伍分");
    QTest::newRow("jiao only") << qint64(50) << QStringLiteral("伍角");
    QTest::newRow("jiao and fen") << qint64(15) << QStringLiteral("壹角伍分");
    QTest::newRow("one yuan") << qint64(100) << QStringLiteral("壹元整");
    QTest::newRow("ten is 壹拾") << qint64(1000) << QStringLiteral("壹拾元整");
    QTest::newRow("ten within") << qint64(101000) << QStringLiteral("壹仟零壹拾元整");
    // 1005 yuan has two zeros in a row, but they are written as a single 零.
    QTest::newRow("zeros inside") << qint64(100500) << QStringLiteral("壹仟零伍元整");
    // 100000.10 yuan: the yuan digit is zero, so a 零 stands between 元 and the jiao.
    QTest::newRow("zero at yuan before jiao")
        << qint64(10000010) << QStringLiteral("壹拾万元零壹角");
    QTest::newRow("zero at yuan before jiao and fen")
        << qint64(168032) << QStringLiteral("壹仟陆佰捌拾元零叁角贰分");
    // 325.04 yuan: the missing jiao is marked by a 零 before the fen. In 325.40 below, the missing
    // fen gets no mark.
    QTest::newRow("zero jiao before fen") << qint64(32504) << QStringLiteral("叁佰贰拾伍元零肆分");
    QTest::newRow("zero jiao, zeros inside")
        << qint64(1640902) << QStringLiteral("壹万陆仟肆佰零玖元零贰分");
    QTest::newRow("jiao without fen") << qint64(32540) << QStringLiteral("叁佰贰拾伍元肆角");
    QTest::newRow("zeros of the thousands")
        << qint64(10700053) << QStringLiteral("壹拾万柒仟元零伍角叁分");
    QTest::newRow("zero after 万") << qint64(1000500 * 100) << QStringLiteral("壹佰万零伍佰元整");
    QTest::newRow("empty 万 group") << qint64(100000001) * 100 << QStringLiteral("壹亿零壹元整");
    // The last four digits, 7000, do not begin with a zero. The 零 comes from the 万 group before
    // them, which is empty and not written.
    QTest::newRow("empty 万 group before thousands")
        << qint64(200007000) * 100 << QStringLiteral("贰亿零柒仟元整");
    // The number is 10001 times 亿, so the part above 亿 has a 万 and a 零 of its own.
    QTest::newRow("万亿 and 亿") << qint64(1000100000000) * 100 << QStringLiteral("壹万零壹亿元整");
    QTest::newRow("亿 alone") << qint64(100000000) * 100 << QStringLiteral("壹亿元整");
    QTest::newRow("亿 then 万") << qint64(101000000) * 100 << QStringLiteral("壹亿零壹佰万元整");
    QTest::newRow("a usual price") << qint64(28800) << QStringLiteral("贰佰捌拾捌元整");
    // 18 digits: 16 for the yuan and two for jiao and fen. One cent more makes 10^18, for which
    // the text is empty.
    QTest::newRow("largest written")
        << qint64(999999999999999999)
        << QStringLiteral("玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元"
                          "玖角玖分");
    QTest::newRow("万亿") << qint64(1000000000000) * 100 << QStringLiteral("壹万亿元整");
    QTest::newRow("too large") << qint64(1000000000000000000) << QString();
    QTest::newRow("largest there is") << kInt64Max << QString();
    QTest::newRow("negative") << qint64(-5000) << QStringLiteral("负伍拾元整");
    QTest::newRow("negative fen") << qint64(-5) << QStringLiteral("负伍分");
    QTest::newRow("negative with zeros") << qint64(-100500) << QStringLiteral("负壹仟零伍元整");
    // The lowest qint64 has no positive counterpart, so plain negation to get the magnitude would
    // overflow. Its size is beyond the written range anyway, hence the empty text.
    QTest::newRow("lowest there is") << kInt64Min << QString();
}

void TestTextHelpers::capitalAmountText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, expected);
    QCOMPARE(::capitalAmountText(cents), expected);
}

// This main creates no application object, so the helpers have to work without one.
QTEST_APPLESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
