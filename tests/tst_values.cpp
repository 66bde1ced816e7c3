// How stored values become display texts and dates, and how connection strings are built.
#include "db/Value.h"
#include "db/odbc/OdbcConnectionString.h"

#include <QtTest>

// Checks conversions and connection string builders against tables of inputs and expected results.
// Qt Test runs the slot whose name ends in _data first, then the slot it is named after once per
// row, so the two must keep matching names. QFETCH looks a column up by name and type, so renaming
// or retyping one in the table means changing its test as well. Value has to be a metatype for the
// tables to hold it as a column.
Q_DECLARE_METATYPE(Value)

class TestValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void toDate_data();
    void toDate();
    // Borrows the whole toDate table, so a text row added there is also checked through the UTF-8
    // parser.
    void dateFromUtf8_data() { toDate_data(); }
    void dateFromUtf8();
    void toCount_data();
    void toCount();
    void accessConnectionString_data();
    void accessConnectionString();
    void cursorFetching_data();
    void cursorFetching();
};

namespace {

// UTC keeps the expected instants independent of the time zone of the machine running the tests.
// Time parts left out mean midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

} // namespace

void TestValues::displayText_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << Value() << "";
    QTest::newRow("text kept as stored") << Value::text("12.50") << "12.50";
    QTest::newRow("empty text") << Value::text("") << "";
    QTest::newRow("integer") << Value::integer(-42) << "-42";
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would show
    // 9007199254740992.
    QTest::newRow("large integer") << Value::integer(9007199254740993LL) << "9007199254740993";
    QTest::newRow("single %.6g") << Value::single(1.0f / 3.0f) << "0.333333";
    QTest::newRow("single whole") << Value::single(100.0f) << "100";
    QTest::newRow("double %.13g") << Value::real(1.0 / 3.0) << "0.3333333333333";
    QTest::newRow("double 12.5") << Value::real(12.5) << "12.5";
    QTest::newRow("double 100") << Value::real(100.0) << "100";
    QTest::newRow("date at midnight") << Value::date(at(2013, 4, 7)) << "2013年4月7日";
    QTest::newRow("day") << Value::day(QDate(2013, 4, 7)) << "2013年4月7日";
    // Zero time parts are dropped from the end: 14:07:09 shows all three, 14:07:00 stops at the
    // minutes, 9:00:00 at the hour, and midnight leaves only the day.
    QTest::newRow("date with seconds")
        << Value::date(at(2013, 4, 7, 14, 7, 9)) << "2013年4月7日14时7分9秒";
    QTest::newRow("date with minutes")
        << Value::date(at(2013, 4, 7, 14, 7)) << "2013年4月7日14时7分";
    QTest::newRow("date with hour") << Value::date(at(2013, 4, 7, 9)) << "2013年4月7日9时";
    // Dates before 1 January 100 are raised to that day, so 99-12-31 does not show its own year.
    QTest::newRow("date before year 100") << Value::date(at(99, 12, 31)) << "100年1月1日";
    QTest::newRow("truth") << Value::truth(true) << "真";
}

void TestValues::displayText()
{
    QFETCH(Value, value);
    QFETCH(QString, expected);
    QCOMPARE(value.toDisplayText(), expected);
}

void TestValues::toDate_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QDateTime>("expected");
    // Doubles as the result for input that gives no date, so toDate() returns the same value for a
    // failure and for a stored 0100-01-01.
    const QDateTime earliest = at(100, 1, 1);
    QTest::newRow("date passes") << Value::date(at(2013, 4, 7, 5, 6, 7)) << at(2013, 4, 7, 5, 6, 7);
    QTest::newRow("dashes") << Value::text("2013-4-7") << at(2013, 4, 7);
    QTest::newRow("slashes padded") << Value::text("2013/04/07") << at(2013, 4, 7);
    QTest::newRow("dots") << Value::text("2013.4.7") << at(2013, 4, 7);
    QTest::newRow("colons") << Value::text("2013:4:7") << at(2013, 4, 7);
    QTest::newRow("chinese") << Value::text("2013年4月7日") << at(2013, 4, 7);
    QTest::newRow("chinese with time")
        << Value::text("2013年4月7日14时7分9秒") << at(2013, 4, 7, 14, 7, 9);
    QTest::newRow("chinese with hour") << Value::text("2013年4月7日9时") << at(2013, 4, 7, 9);
    QTest::newRow("iso day") << Value::text("2013-04-07") << at(2013, 4, 7);
    QTest::newRow("iso day, year 100") << Value::text("0100-01-01") << earliest;
    // February 2013 has 28 days. The text is refused as a whole and does not roll over to 2 March.
    QTest::newRow("iso day, no such day") << Value::text("2013-02-30") << earliest;
    // Length and dashes fit the ISO form, so only a check of the digits themselves can turn this
    // down.
    QTest::newRow("iso shape, not digits") << Value::text("2013-0x-07") << earliest;
    QTest::newRow("iso with time")
        << Value::text("2013-04-07 14:07:09") << at(2013, 4, 7, 14, 7, 9);
    QTest::newRow("iso with minutes") << Value::text("2013-04-07 14:07") << at(2013, 4, 7, 14, 7);
    QTest::newRow("blanks around") << Value::text("  2013-4-7  ") << at(2013, 4, 7);
    QTest::newRow("empty text") << Value::text("") << earliest;
    QTest::newRow("null") << Value() << earliest;
    QTest::newRow("not a date") << Value::text("明天") << earliest;
    QTest::newRow("no such day") << Value::text("2013-2-30") << earliest;
    // A bad time discards the valid day too: the result is the fallback, not 3 February.
    QTest::newRow("no such hour") << Value::text("2013-2-3 25:00") << earliest;
    QTest::newRow("trailing words") << Value::text("2013-4-7 左右") << earliest;
    // A number is not taken as a count of days; it ends in the fallback like unreadable text.
    QTest::newRow("integer") << Value::integer(41371) << earliest;
}

void TestValues::toDate()
{
    QFETCH(Value, value);
    QFETCH(QDateTime, expected);
    QCOMPARE(value.toDate(), expected);
}

// Texts an engine hands out as UTF-8 read as the same dates as the same texts as strings.
void TestValues::dateFromUtf8()
{
    QFETCH(Value, value);
    QFETCH(QDateTime, expected);
    // The shared table also has null, date and integer rows, which have no text to encode. QSKIP
    // leaves only the current row.
    if (value.type() != Value::Type::Text)
        QSKIP("not a text");
    // The parser reports failure as an empty result, while the table writes it as the earliest
    // date; value_or brings the two together.
    QCOMPARE(Value::parseDateUtf8(value.textValue().toUtf8()).value_or(Value::earliestDate()),
             expected);
}

void TestValues::toCount_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<qint64>("expected");
    // The cast matters: a plain literal is an int, and Qt Test insists that the data type match
    // the column's.
    QTest::newRow("integer") << Value::integer(12345) << qint64(12345);
    QTest::newRow("double truncated") << Value::real(3.9) << qint64(3);
    // Rounding down would give -4 here.
    QTest::newRow("negative truncated toward zero") << Value::real(-3.9) << qint64(-3);
    // 1e300 is far above the qint64 maximum of about 9.2e18, and casting such a double directly is
    // undefined in C++, so the limit has to be applied before the cast.
    QTest::newRow("huge double saturates")
        << Value::real(1e300) << std::numeric_limits<qint64>::max();
    QTest::newRow("decimal text") << Value::text("42") << qint64(42);
    QTest::newRow("null") << Value() << qint64(0);
}

void TestValues::toCount()
{
    QFETCH(Value, value);
    QFETCH(qint64, expected);
    QCOMPARE(value.toCount(), expected);
}

void TestValues::accessConnectionString_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    const QString driver = "Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access";
    // DefaultDir is the path up to its last backslash, without that backslash. With none in the
    // path, as in the next row, the entry is left out altogether.
    QTest::newRow("windows path") << R"(C:\墨鸢\okdata.mdb)"
                                  << "abcdefgh"
                                  << R"(ODBC;DBQ=C:\墨鸢\okdata.mdb;DefaultDir=C:\墨鸢;)" + driver
                                         + ";PWD=abcdefgh;";
    QTest::newRow("no backslash") << "okdata.mdb"
                                  << "abcdefgh"
                                  << "ODBC;DBQ=okdata.mdb;" + driver + ";PWD=abcdefgh;";
    // A bare semicolon would end PWD and start a second Driver entry. Braces keep the value whole,
    // and a closing brace inside it is doubled: {evil} becomes {evil}}, then one more brace closes
    // the value.
    QTest::newRow("password cannot add keywords")
        << R"(C:\a\okdata.mdb)"
        << "x;Driver={evil}"
        << R"(ODBC;DBQ=C:\a\okdata.mdb;DefaultDir=C:\a;)" + driver + ";PWD={x;Driver={evil}}};";
    // Each value is judged on its own: both paths contain the semicolon and get braces, the
    // password stays bare.
    QTest::newRow("folder with a semicolon")
        << R"(C:\a;b\okdata.mdb)"
        << "pw"
        << R"(ODBC;DBQ={C:\a;b\okdata.mdb};DefaultDir={C:\a;b};)" + driver + ";PWD=pw;";
    QTest::newRow("password with blanks at its ends")
        << R"(C:\a\okdata.mdb)"
        << " pw "
        << R"(ODBC;DBQ=C:\a\okdata.mdb;DefaultDir=C:\a;)" + driver + ";PWD={ pw };";
}

void TestValues::accessConnectionString()
{
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it.
    QCOMPARE(::accessConnectionString(path, password), expected);
}

void TestValues::cursorFetching_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("used");
    const QString server = "Driver={PostgreSQL Unicode};Server=db;Database=moyuan;Uid=u;Pwd=p";
    const QString fetching = "UseDeclareFetch=1;Fetch=1000;";
    QTest::newRow("psqlODBC") << server << server + ";" + fetching;
    // The separator is added only when missing, so no empty entry ;; appears.
    QTest::newRow("psqlODBC, closed with a semicolon") << server + ";" << server + ";" + fetching;
    QTest::newRow("its ANSI driver, in other letter case")
        << "DRIVER={postgresql ansi};Server=db"
        << "DRIVER={postgresql ansi};Server=db;" + fetching;
    // An existing setting wins, whatever its letter case or value: the string comes back
    // unchanged, without even Fetch or a closing semicolon.
    QTest::newRow("how to fetch already said")
        << server + ";usedeclarefetch=0" << server + ";usedeclarefetch=0";
    // A password that mentions the driver is no driver.
    QTest::newRow("another driver") << "Driver={SQLite3};Pwd={PostgreSQL}"
                                    << "Driver={SQLite3};Pwd={PostgreSQL}";
    // Without a Driver entry the string does not tell which driver is behind the name, so nothing
    // is added.
    QTest::newRow("a data source name") << "DSN=shared;Pwd=p"
                                        << "DSN=shared;Pwd=p";
}

void TestValues::cursorFetching()
{
    QFETCH(QString, given);
    QFETCH(QString, used);
    QCOMPARE(withCursorFetching(given), used);
}

// Runs without an application object, so the code tested here must not depend on one. The moc
// include has to follow the class, since the class is defined in this source file.
QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
