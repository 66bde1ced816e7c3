// An import run by a process of its own (tests/helpers/importer.cpp), killed with SIGKILL at
// random moments: while it reads the file, writes the rows, creates the new space types or
// commits. An import is one transaction, so whatever moment the kill hits, the database opens,
// passes the engine's integrity check and holds the customers and categories it had before, or,
// when the kill came after the commit, every one of the import besides. And an import held to a
// small memory limit, to show that what it holds does not grow with the file.
#include "ReliabilityTally.h"

#include "db/Customers.h"
#include "db/Database.h"
#include "os/Configuration.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

constexpr int kExisting = 200;
constexpr int kImported = 20000;

// The importing process and what it said.
class Importer {
public:
    Importer(const QString& folder, const QString& csv, int mostMiB = 0)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = {folder, csv};
        if (mostMiB > 0)
            arguments << QString::number(mostMiB);
        m_process.start(QStringLiteral(IMPORTER_PROGRAM), arguments);
    }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    ~Importer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until the import began (or the process ended).
    bool waitForStart(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!started && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(10);
            readAvailable();
        }
        return started;
    }
    bool waitForEnd(int timeoutMs)
    {
        const bool ended = m_process.waitForFinished(timeoutMs);
        readAvailable();
        return ended;
    }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
        readAvailable();
    }

    bool started = false;
    bool imported = false;
    QStringList failures;
    QStringList said;

private:
    void readAvailable()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            said << line;
            started = started || line == QLatin1String("start");
            imported = imported || line.startsWith(QLatin1String("imported "));
            if (line.startsWith(QLatin1String("failed ")))
                failures << line;
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
};

// What a database holds, in an order that does not depend on how it was written.
struct Contents {
    QString integrity;
    QStringList customers; // "xm|ym|fl|bz|gmrq|dd", in the order of their numbers
    QStringList categories;
    bool operator==(const Contents&) const = default;
};

Contents read(const QString& folder)
{
    Contents contents;
    Database db;
    if (!db.open(Configuration::load(folder), folder)) {
        contents.integrity = db.openError();
        return contents;
    }
    Recordset check = db.query({QStringLiteral("PRAGMA integrity_check"), {}});
    contents.integrity = check.isOpen() ? check.field(1).toDisplayText() : QString();
    check.close();
    Recordset customers =
        db.query({QStringLiteral("select xm, ym, fl, bz, gmrq, dd from khxx order by bh"), {}});
    for (; !customers.atEnd(); customers.next()) {
        QStringList fields;
        for (int column = 1; column <= 6; ++column)
            fields << customers.field(column).toDisplayText();
        contents.customers << fields.join(QLatin1Char('|'));
    }
    customers.close();
    Recordset categories = db.query(db.statements().selectCategories());
    for (; !categories.atEnd(); categories.next())
        contents.categories << categories.field(QStringLiteral("fl")).toDisplayText();
    categories.close();
    return contents;
}

} // namespace

class TestImportProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { m_tally.print(); }
    void killedWhileImportingLeavesTheListAsItWas();
    void importHoldsLittleMemoryAtAnySize_data();
    void importHoldsLittleMemoryAtAnySize();

private:
    ReliabilityTally m_tally;
};

void TestImportProcesses::killedWhileImportingLeavesTheListAsItWas()
{
    QTemporaryDir folder;
    const QString databaseFile = QDir(folder.path()).filePath(QStringLiteral("okdata.db"));
    {
        Database db;
        QVERIFY(db.open(Configuration::load(folder.path()), folder.path()));
        QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));
        QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("企业邮箱"))));
        QVERIFY(db.execute({QStringLiteral("BEGIN"), {}}));
        for (int i = 0; i < kExisting; ++i) {
            CustomerRecord record;
            record.hostName = QStringLiteral("老客户%1").arg(i);
            record.domain = QStringLiteral("old%1.cn").arg(i);
            record.category = i % 2 ? QStringLiteral("虚拟主机") : QStringLiteral("企业邮箱");
            record.purchaseDate = QDate(2020, 1, 1);
            record.expiry = QDate(2027, 1, 1);
            record.price = QStringLiteral("300");
            QVERIFY(db.execute(db.statements().insertCustomer(record)));
        }
        QVERIFY(db.execute({QStringLiteral("COMMIT"), {}}));
    }
    // New customers in known and new space types, and some already in the list.
    const QString csv = QDir(folder.path()).filePath(QStringLiteral("客户.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = "主机名,域名,空间类型,购买时间,到期时间,价格\r\n";
        for (int i = 0; i < kImported; ++i)
            text +=
                QStringLiteral("%1,%2.cn,%3,2025-03-04,2026-03-04,%4\r\n")
                    .arg(i % 50 ? QStringLiteral("新客户%1").arg(i)
                                : QStringLiteral("老客户%1").arg(i % kExisting))
                    .arg(i % 50 ? QStringLiteral("new%1").arg(i)
                                : QStringLiteral("old%1").arg(i % kExisting))
                    .arg(i % 3 ? QStringLiteral("虚拟主机") : QStringLiteral("类型%1").arg(i % 7))
                    .arg(i % 900)
                    .toUtf8();
        file.write(text);
    }
    const Contents before = read(folder.path());
    QCOMPARE(before.integrity, QStringLiteral("ok"));
    QCOMPARE(before.customers.size(), kExisting);
    QFile::copy(databaseFile, databaseFile + QStringLiteral(".before"));

    // One import to the end on a copy of the folder: how long it takes here, and what a whole
    // import leaves.
    QTemporaryDir whole;
    QVERIFY(QFile::copy(databaseFile, QDir(whole.path()).filePath(QStringLiteral("okdata.db"))));
    Contents after;
    qint64 importMs = 0;
    {
        Importer importer(whole.path(), csv);
        QVERIFY(importer.waitForStart(30000));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(importer.waitForEnd(60000));
        importMs = std::max<qint64>(timer.elapsed(), 10);
        QVERIFY2(importer.imported, qPrintable(importer.failures.join('\n')));
        after = read(whole.path());
        QCOMPARE(after.customers.size(), kExisting + kImported - kImported / 50);
    }
    qInfo("an import of %d rows takes about %lld ms here", kImported, importMs);

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    int killedMidImport = 0;
    int completed = 0;
    for (int run = 0; killedMidImport < 12 && run < 40; ++run) {
        Importer importer(folder.path(), csv);
        QVERIFY(importer.waitForStart(30000));
        // From the import's first row to just past its commit.
        QTest::qSleep(int(random.bounded(int(importMs * 11 / 10))));
        importer.killHard();
        QVERIFY2(importer.failures.isEmpty(), qPrintable(importer.failures.join('\n')));

        const Contents now = read(folder.path());
        QCOMPARE(now.integrity, QStringLiteral("ok"));
        const bool nothing = now == before;
        QVERIFY2(nothing || now == after,
                 qPrintable(QStringLiteral("run %1: %2 customers and %3 categories")
                                .arg(run)
                                .arg(now.customers.size())
                                .arg(now.categories.size())));
        m_tally.add(QStringLiteral("crash: SIGKILL at a random moment of an import"), 1, 1, 0);
        if (nothing) {
            QVERIFY(!importer.imported);
            ++killedMidImport;
        } else {
            // The kill came after the commit: start the next run from the list as it was.
            ++completed;
            QVERIFY(QFile::remove(databaseFile));
            QVERIFY(QFile::copy(databaseFile + QStringLiteral(".before"), databaseFile));
        }
    }
    qInfo("%d kills before the commit, %d after it", killedMidImport, completed);
    QCOMPARE(killedMidImport, 12);
}

void TestImportProcesses::importHoldsLittleMemoryAtAnySize_data()
{
    QTest::addColumn<QByteArray>("row"); // repeated after the header
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("outcome"); // what the importer says last
    // 600,000 rows, all but the first skipped as duplicates: each of them a row the report has a
    // word for.
    QTest::newRow("600,000 rows") << QByteArray("客户,a.cn\r\n") << 600000 << "imported 1";
    // A cell of 120 MB without a line break.
    QTest::newRow("one cell of 120 MB")
        << QByteArray(1 << 20, 'x') << 120 << "failed 文件“%1”第 2 行第 1 列（“主机名”）的内容超过";
}

void TestImportProcesses::importHoldsLittleMemoryAtAnySize()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer maps terabytes of shadow memory: no data limit can hold it");
#endif
    QFETCH(QByteArray, row);
    QFETCH(int, rows);
    QFETCH(QString, outcome);
    QTemporaryDir folder;
    {
        Database db;
        QVERIFY(db.open(Configuration::load(folder.path()), folder.path()));
    }
    const QString csv = QDir(folder.path()).filePath(QStringLiteral("大.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block = "主机名,域名\r\n";
        for (int i = 0; i < rows; ++i) {
            block += row;
            if (block.size() >= 1 << 20) {
                QCOMPARE(file.write(block), block.size());
                block.clear();
            }
        }
        QCOMPARE(file.write(block), block.size());
    }

    // What the importer takes with the database open and nothing read: about 16 MB here. The
    // limit leaves room for the rows in flight, a report of ImportReport::mostLines and the
    // engine's cache, and none for anything that grows with the rows read. (What does grow is
    // one duplicate key for each different customer of the file: some 130 bytes each.)
    constexpr int mostMiB = 48;
    QElapsedTimer timer;
    timer.start();
    Importer importer(folder.path(), csv, mostMiB);
    QVERIFY(importer.waitForEnd(60000));
    qInfo("%s in %lld ms under %d MiB", QTest::currentDataTag(), timer.elapsed(), mostMiB);
    QVERIFY2(!importer.crashed(), "the importer ran out of memory");
    const QString said = importer.said.value(importer.said.size() - 1);
    if (outcome.contains(QLatin1String("%1")))
        outcome = outcome.arg(QDir::toNativeSeparators(csv));
    QVERIFY2(said.startsWith(outcome), qPrintable(said));
}

QTEST_MAIN(TestImportProcesses)
#include "tst_importprocesses.moc"
