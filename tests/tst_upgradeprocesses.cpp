// The upgrade of a large file of SQLCipher 3's format in a process of its own
// (tests/helpers/upgrader.cpp), killed with SIGKILL at random moments: while it derives the keys,
// exports, checks the new file, keeps the original or renames. Whatever moment the kill hits,
// okdata.db opens, in the old format untouched or in the new one, with every customer, and the
// next start finishes the work and leaves nothing half-made behind.
#include "FileBytes.h"
#include "OldFormatFile.h"
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include "os/Configuration.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {

const QString kKey = QString::fromLatin1(TestDatabase::password);
constexpr int kCustomers = 100000;

// Starts the upgrader on the file and waits until it says it begins.
bool startUpgrader(QProcess& process, const QString& databaseFile)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(UPGRADER_PROGRAM), {databaseFile});
    // The password goes in on standard input, never on the command line.
    process.write(kKey.toUtf8() + '\n');
    process.closeWriteChannel();
    return process.waitForReadyRead(30000) && process.readLine() == "start\n";
}

// The customers in the file and whether it is whole, opened read-only in the given format.
qint64 customersIn(const QString& path, bool compatible)
{
    if (oldFormatFile::read(path, kKey, compatible) != SQLITE_OK)
        return -1;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, kKey.toUtf8().constData(), int(kKey.toUtf8().size()));
    if (compatible)
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    qint64 customers = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW
        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok") == 0) {
        sqlite3_finalize(statement);
        statement = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from khxx", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            customers = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return customers;
}

} // namespace

class TestUpgradeProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_tally.print(); }
    void killedWhileUpgradingLeavesAWholeDatabase();
    void twoCopiesStartingTogetherUpgradeOnce();

private:
    // A fresh copy of the old file as the folder's okdata.db; its path, empty when it failed.
    QString oldFileIn(const QTemporaryDir& folder) const;

    QTemporaryDir m_template;
    QString m_oldFile;
    QByteArray m_oldBytes;
    ReliabilityTally m_tally;
};

void TestUpgradeProcesses::initTestCase()
{
    TestDatabase source;
    QVERIFY2(source.open(QStringLiteral("sqlcipher")), qPrintable(source.error()));
    QVERIFY(source.database().execute(
        source.database().statements().insertCategory(QStringLiteral("虚拟主机"))));
    QVERIFY(source.addNumberedCustomers(kCustomers));
    source.database().close();
    m_oldFile = QDir(m_template.path()).filePath(QStringLiteral("okdata.db"));
    QVERIFY(
        QFile::copy(QDir(source.programFolder()).filePath(QStringLiteral("okdata.db")), m_oldFile));
    QVERIFY(oldFormatFile::rewrite(m_oldFile, kKey));
    m_oldBytes = readFileBytes(m_oldFile);
}

QString TestUpgradeProcesses::oldFileIn(const QTemporaryDir& folder) const
{
    const QString file = QDir(folder.path()).filePath(QStringLiteral("okdata.db"));
    return QFile::copy(m_oldFile, file) ? file : QString();
}

void TestUpgradeProcesses::killedWhileUpgradingLeavesAWholeDatabase()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    // How long one upgrade takes here, to spread the kills over it.
    qint64 upgradeMs = 0;
    {
        QTemporaryDir folder;
        const QString file = oldFileIn(folder);
        QVERIFY(!file.isEmpty());
        QProcess upgrader;
        QElapsedTimer timer;
        QVERIFY(startUpgrader(upgrader, file));
        timer.start();
        QVERIFY(upgrader.waitForFinished(120000));
        upgradeMs = std::max<qint64>(timer.elapsed(), 20);
        QVERIFY2(upgrader.readAll().startsWith("upgraded "), "the upgrade did not finish");
        qInfo("one upgrade of %d customers takes about %lld ms here", kCustomers, upgradeMs);
    }

    constexpr int kills = 12;
    int upgraded = 0;
    for (int run = 0; run < kills; ++run) {
        QTemporaryDir folder;
        const QString file = oldFileIn(folder);
        QVERIFY(!file.isEmpty());
        QProcess upgrader;
        QVERIFY(startUpgrader(upgrader, file));
        // From the first moment of an upgrade to just past its end.
        QTest::qSleep(int(random.bounded(int(upgradeMs * 6 / 5))));
        ::kill(pid_t(upgrader.processId()), SIGKILL);
        upgrader.waitForFinished();

        // Either the original, byte for byte, or the upgraded file with every customer.
        const bool untouched = readFileBytes(file) == m_oldBytes;
        const qint64 customers = customersIn(file, /*compatible=*/untouched);
        upgraded += untouched ? 0 : 1;
        // The next start finishes the upgrade, past what the killed one left.
        Database next;
        const bool opened =
            next.open(TestDatabase::configuration(QStringLiteral("sqlcipher")), folder.path());
        const qint64 afterwards =
            opened ? next.count({QStringLiteral("select count(*) from khxx"), {}}).value_or(-1)
                   : -1;
        next.close();
        const QStringList left =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .filter(QRegularExpression(QStringLiteral("^(?!okdata(-sqlcipher3-.*)?\\.db$)")))
                // A kill just after the rename leaves the lock's file, which holds no data and
                // is taken over as stale by any later upgrade.
                .filter(QRegularExpression(QStringLiteral("^(?!\\.okdata-upgrade\\.lock$)")));
        const bool whole = customers == kCustomers && afterwards == kCustomers;
        m_tally.add(QStringLiteral("crash: SIGKILL at a random moment while an old file is "
                                   "upgraded"),
                    1, whole && left.isEmpty() ? 1 : 0, whole ? 0 : kCustomers);
        QCOMPARE(customers, kCustomers);
        QVERIFY2(opened, qPrintable(next.openError()));
        QCOMPARE(afterwards, kCustomers);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }
    qInfo("%d kills, %d of them after the upgraded file was in place", kills, upgraded);
}

void TestUpgradeProcesses::twoCopiesStartingTogetherUpgradeOnce()
{
    QTemporaryDir folder;
    const QString file = oldFileIn(folder);
    QVERIFY(!file.isEmpty());
    QProcess first;
    QProcess second;
    QVERIFY(startUpgrader(first, file));
    QVERIFY(startUpgrader(second, file));
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));

    // Both succeed; the one that came second found the file upgraded and kept nothing.
    const QStringList said{QString::fromUtf8(first.readAll()).trimmed(),
                           QString::fromUtf8(second.readAll()).trimmed()};
    QVERIFY2(said.filter(QRegularExpression(QStringLiteral("^upgraded \\S"))).size() == 1
                 && said.contains(QStringLiteral("upgraded")),
             qPrintable(said.join(" / ")));
    QCOMPARE(customersIn(file, /*compatible=*/false), kCustomers);
    QCOMPARE(QDir(folder.path()).entryList({"okdata-sqlcipher3-*.db"}).size(), 1);
}

QTEST_GUILESS_MAIN(TestUpgradeProcesses)
#include "tst_upgradeprocesses.moc"
