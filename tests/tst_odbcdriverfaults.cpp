// What a faulty ODBC driver hands back is never trusted past the buffers it was given: the
// driver functions are this test's own, defined here in place of the driver manager's.
#include "db/Statement.h"
#include "db/odbc/OdbcConnection.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// What the fake driver answers with.
struct FakeDriver {
    // The product name it writes, and the length in bytes it reports for it.
    QString productName = QStringLiteral("PostgreSQL");
    qsizetype reportedNameBytes = -1; // -1: the true length
    // The bytes SQLGetData writes into the buffer, and the length it reports.
    // "abc" in UTF-16, as the driver hands text out.
    QByteArray cell = QByteArray("a\0b\0c\0", 6);
    SQLLEN indicator = 6;
    int fetched = 0;
};

FakeDriver driver;
std::uintptr_t nextHandle = 0x1000;

} // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT, SQLHANDLE, SQLHANDLE* output)
{
    *output = reinterpret_cast<SQLHANDLE>(nextHandle++);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT, SQLHANDLE) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                    SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC, SQLUSMALLINT, SQLPOINTER value, SQLSMALLINT room,
                              SQLSMALLINT* length)
{
    // Fills the whole buffer: the name, then other text, and no terminating zero.
    const QString filler = driver.productName + QStringLiteral(" ACCESS").repeated(room);
    std::memcpy(value, filler.utf16(), size_t(room));
    *length = SQLSMALLINT(driver.reportedNameBytes >= 0 ? driver.reportedNameBytes
                                                        : driver.productName.size() * 2);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT, SQLWCHAR*, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLExecute(SQLHSTMT) { return SQL_SUCCESS; }

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT* count)
{
    *count = 1;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT, SQLUSMALLINT, SQLWCHAR* name, SQLSMALLINT,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size,
                                  SQLSMALLINT* digits, SQLSMALLINT* nullable)
{
    name[0] = u'x';
    *nameLength = 1;
    *type = SQL_VARCHAR;
    *size = 50;
    *digits = 0;
    *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT) { return driver.fetched++ == 0 ? SQL_SUCCESS : SQL_NO_DATA; }

SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER value, SQLLEN room,
                             SQLLEN* indicator)
{
    // The buffer filled to its end, with no zero byte anywhere in it.
    std::memset(value, 'z', size_t(room));
    std::memcpy(value, driver.cell.constData(), size_t(std::min<SQLLEN>(room, driver.cell.size())));
    *indicator = driver.indicator;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT) { return SQL_SUCCESS; }

} // extern "C"

class TestOdbcDriverFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { driver = FakeDriver(); }

    void cellLength_data()
    {
        QTest::addColumn<qint64>("indicator");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("text");
        QTest::newRow("the true length") << qint64(6) << true << "abc";
        QTest::newRow("null") << qint64(SQL_NULL_DATA) << true << QString();
        // Appended as it came, a negative length read on past the buffer to the next zero.
        QTest::newRow("a negative length that means nothing") << qint64(-5) << false << QString();
    }

    void cellLength()
    {
        QFETCH(qint64, indicator);
        driver.indicator = SQLLEN(indicator);
        QString error;
        const std::unique_ptr<OdbcConnection> connection = OdbcConnection::open(
            QStringLiteral("DSN=fake"), &error, OdbcConnection::Tables::MayBeMissing);
        QVERIFY2(connection, qPrintable(error));
        const std::unique_ptr<Cursor> cursor =
            connection->query(Statement{QStringLiteral("select x from khxx"), {}});
        QVERIFY(cursor);
        const Cursor::Step step = cursor->fetch();
        QTEST(step == Cursor::Step::Row, "read");
        if (step == Cursor::Step::Row)
            QTEST(cursor->value(0).toDisplayText(), "text");
    }

    void productNameLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reportedBytes");
        QTest::addColumn<int>("dialect");
        QTest::newRow("PostgreSQL") << "PostgreSQL" << -1 << int(Dialect::PostgreSql);
        // Read to a zero the driver never wrote, the name ran on into "ACCESS".
        QTest::newRow("a name followed by other bytes") << "SQLite" << -1 << int(Dialect::Standard);
        QTest::newRow("a length past the buffer") << "SQLite" << 30000 << int(Dialect::Access);
        QTest::newRow("a negative length") << "PostgreSQL" << -2 << int(Dialect::Standard);
    }

    void productNameLength()
    {
        QFETCH(QString, name);
        QFETCH(int, reportedBytes);
        driver.productName = name;
        driver.reportedNameBytes = reportedBytes == -2 ? 0xFFFF : reportedBytes;
        QString error;
        const std::unique_ptr<OdbcConnection> connection = OdbcConnection::open(
            QStringLiteral("DSN=fake"), &error, OdbcConnection::Tables::MayBeMissing);
        QVERIFY2(connection, qPrintable(error));
        QTEST(int(connection->dialect()), "dialect");
    }
};

QTEST_GUILESS_MAIN(TestOdbcDriverFaults)
#include "tst_odbcdriverfaults.moc"
