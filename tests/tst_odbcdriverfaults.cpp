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
    qsizetype readBytes = 0; // of the cell, through SQLGetData
    // Whether it reads cells of a positioned row of a block, so that rows come in blocks.
    bool blocks = false;
    // What the cursor bound, when it fetches blocks.
    SQLPOINTER boundData = nullptr;
    SQLLEN boundWidth = 0;
    SQLLEN* boundLengths = nullptr;
    SQLULEN* rowsFetched = nullptr;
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

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT room,
                              SQLSMALLINT* length)
{
    if (type == SQL_GETDATA_EXTENSIONS) {
        const SQLUINTEGER extensions =
            SQL_GD_ANY_COLUMN | (driver.blocks ? SQL_GD_BLOCK | SQL_GD_BOUND : 0);
        std::memcpy(value, &extensions, sizeof(extensions));
        return SQL_SUCCESS;
    }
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

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    if (attribute == SQL_ATTR_ROWS_FETCHED_PTR)
        driver.rowsFetched = static_cast<SQLULEN*>(value);
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER value, SQLLEN width,
                             SQLLEN* lengths)
{
    driver.boundData = value;
    driver.boundWidth = width;
    driver.boundLengths = lengths;
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT)
{
    if (driver.fetched++ != 0)
        return SQL_NO_DATA;
    if (driver.boundData) {
        // One row in the block: its slot filled to the end, with no zero byte in it.
        std::memset(driver.boundData, 'z', size_t(driver.boundWidth));
        std::memcpy(driver.boundData, driver.cell.constData(),
                    size_t(std::min<SQLLEN>(driver.boundWidth, driver.cell.size())));
        *driver.boundLengths = driver.indicator;
        *driver.rowsFetched = 1;
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER value, SQLLEN room,
                             SQLLEN* indicator)
{
    // The buffer filled to its end, with no zero byte anywhere in it.
    std::memset(value, 'z', size_t(room));
    if (driver.indicator < 0 && driver.indicator != SQL_NO_TOTAL) {
        *indicator = driver.indicator;
        return SQL_SUCCESS;
    }
    // The cell in pieces, each leaving room for a UTF-16 zero, as drivers hand out long texts.
    const QByteArray rest = driver.cell.mid(driver.readBytes);
    if (driver.readBytes > 0 && rest.isEmpty())
        return SQL_NO_DATA;
    const qsizetype piece = std::min<qsizetype>(room - 2, rest.size());
    std::memcpy(value, rest.constData(), size_t(piece));
    driver.readBytes += piece;
    const bool more = piece < rest.size();
    *indicator = more && driver.indicator == SQL_NO_TOTAL ? SQL_NO_TOTAL : SQLLEN(rest.size());
    return more ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT) { return SQL_SUCCESS; }

} // extern "C"

class TestOdbcDriverFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { driver = FakeDriver(); }

    void cellLength_data()
    {
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<qint64>("indicator");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("text");
        // Rows one at a time, and in blocks of bound rows.
        const QString longCell = QStringLiteral("墨").repeated(300);
        for (const bool blocks : {false, true}) {
            const char* way = blocks ? "in blocks: " : "one by one: ";
            QTest::addRow("%sthe true length", way)
                << blocks << "abc" << qint64(6) << true << "abc";
            QTest::addRow("%snull", way)
                << blocks << "abc" << qint64(SQL_NULL_DATA) << true << QString();
            // Appended as it came, a negative length read on past the buffer to the next zero.
            QTest::addRow("%sa negative length that means nothing", way)
                << blocks << "abc" << qint64(-5) << false << QString();
            // A block's slot holds part of it; the rest is read from the driver.
            QTest::addRow("%slonger than a slot", way)
                << blocks << longCell << qint64(longCell.size() * 2) << true << longCell;
            QTest::addRow("%slonger than a slot, no total", way)
                << blocks << longCell << qint64(SQL_NO_TOTAL) << true << longCell;
        }
    }

    void cellLength()
    {
        QFETCH(bool, blocks);
        QFETCH(QString, cell);
        QFETCH(qint64, indicator);
        driver.blocks = blocks;
        driver.cell = QByteArray(reinterpret_cast<const char*>(cell.utf16()), cell.size() * 2);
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
