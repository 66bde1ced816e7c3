// Backups taken by a process of their own (tests/helpers/backupper.cpp), killed with SIGKILL at
// random moments of a backup: while it derives the key, copies, checks the copy, flushes or
// renames it. Whatever moment the kill hits, every file that carries a backup's name is a whole
// backup, the database is as it was, and a copy left half made never carries a backup's name.
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

#include <csignal>

namespace {

const QString kKey = QString::fromLatin1(TestDatabase::password);
constexpr int kCustomers = 20000;

// What a file holds, read straight through SQLite with the key.
struct Checked {
    QString integrity;
    qint64 customers = -1;
};

Checked check(const QString& path)
{
    Checked result;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, kKey.toUtf8().constData(), int(kKey.toUtf8().size()));
    auto first = [&](const char* sql) {
        QString value;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    };
    result.integrity = first("PRAGMA integrity_check");
    if (result.integrity == QLatin1String("ok"))
        result.customers = first("select count(*) from khxx").toLongLong();
    sqlite3_close(db);
    return result;
}

QByteArray hashOf(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// The backup process and what it said.
class Backupper {
public:
    Backupper(const QString& databaseFile, const QString& folder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BACKUPPER_PROGRAM), {databaseFile, folder});
        // The password goes in on standard input, never on the command line.
        m_process.write(kKey.toUtf8() + '\n');
        m_process.closeWriteChannel();
    }
    ~Backupper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until `count` backups started (and count - 1 were acknowledged).
    bool waitForStart(int count, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (started < count && m_process.state() != QProcess::NotRunning
               && !deadline.hasExpired()) {
            m_process.waitForReadyRead(20);
            readAvailable();
        }
        return started >= count;
    }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
        readAvailable();
    }

    int started = 0;
    QStringList acknowledged; // file names
    QStringList failures;

private:
    void readAvailable()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            if (line.startsWith(QLatin1String("start ")))
                ++started;
            else if (line.startsWith(QLatin1String("backed up ")))
                acknowledged << line.section(QLatin1Char(' '), 2, 2);
            else if (line.startsWith(QLatin1String("failed ")))
                failures << line;
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
};

} // namespace

class TestBackupProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { m_tally.print(); }
    void killedWhileBackingUpLeavesNoDamagedBackup();

private:
    ReliabilityTally m_tally;
};

void TestBackupProcesses::killedWhileBackingUpLeavesNoDamagedBackup()
{
    // Large enough that a backup takes a while, so the kills land in each of its steps.
    TestDatabase source;
    QVERIFY2(source.open("sqlcipher"), qPrintable(source.error()));
    Database& db = source.database();
    QVERIFY(db.execute(db.statements().insertCategory(QStringLiteral("虚拟主机"))));
    QVERIFY(source.addNumberedCustomers(kCustomers));
    const QString databaseFile = QDir(source.programFolder()).filePath("okdata.db");
    const QString folder = QDir(source.programFolder()).filePath("备份");
    const QByteArray databaseBefore = hashOf(databaseFile);

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    static const QRegularExpression backupName(
        QStringLiteral("^okdata-\\d{8}-\\d{6}(-[1-9]\\d*)?\\.db$"));
    static const QRegularExpression temporaryName(
        QStringLiteral("^\\.okdata-backup-[A-Za-z0-9]+\\.tmp(-journal)?$"));

    QHash<QString, QByteArray> backups; // name -> bytes, checked once when it appeared
    QElapsedTimer backupTime;
    qint64 backupMs = 0;
    int acknowledged = 0;
    int unacknowledged = 0; // named by a backup the kill cut off after its rename
    int temporaries = 0;
    constexpr int kills = 16;
    for (int run = 0; run < kills; ++run) {
        Backupper backupper(databaseFile, folder);
        if (run == 0) {
            // How long one backup takes here, to spread the kills over it.
            QVERIFY(backupper.waitForStart(1, 30000));
            backupTime.start();
            QVERIFY(backupper.waitForStart(2, 30000));
            backupMs = std::max<qint64>(backupTime.elapsed(), 20);
            qInfo("one backup of %d customers takes about %lld ms here", kCustomers, backupMs);
        } else {
            QVERIFY(backupper.waitForStart(1 + int(random.bounded(2)), 30000));
        }
        // From the first moment of a backup to just past its end.
        QTest::qSleep(int(random.bounded(int(backupMs * 6 / 5))));
        backupper.killHard();
        QVERIFY2(backupper.failures.isEmpty(), qPrintable(backupper.failures.join('\n')));
        acknowledged += int(backupper.acknowledged.size());

        int damaged = 0;
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : files) {
            if (temporaryName.match(name).hasMatch())
                continue;
            QVERIFY2(backupName.match(name).hasMatch(), qPrintable("unexpected file " + name));
            if (backups.contains(name))
                continue;
            const QString path = QDir(folder).filePath(name);
            const Checked copy = check(path);
            if (copy.integrity != "ok" || copy.customers != kCustomers) {
                ++damaged;
                qWarning("%s: %s, %lld customers", qPrintable(name), qPrintable(copy.integrity),
                         copy.customers);
            }
            unacknowledged += backupper.acknowledged.contains(name) ? 0 : 1;
            backups.insert(name, hashOf(path));
        }
        // Every acknowledged backup is there.
        for (const QString& name : std::as_const(backupper.acknowledged))
            QVERIFY2(backups.contains(name), qPrintable(name + " is gone"));
        const Checked database = check(databaseFile);
        const bool untouched = hashOf(databaseFile) == databaseBefore;
        m_tally.add(QStringLiteral("crash: SIGKILL at a random moment during a backup"), 1,
                    damaged == 0 && untouched && database.integrity == "ok" ? 1 : 0, damaged);
        QCOMPARE(damaged, 0);
        QVERIFY(untouched);
        QCOMPARE(database.integrity, QString("ok"));
        QCOMPARE(database.customers, kCustomers);
    }
    // No later run changed a backup an earlier one finished.
    for (auto it = backups.cbegin(); it != backups.cend(); ++it)
        QCOMPARE(hashOf(QDir(folder).filePath(it.key())), it.value());
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    temporaries = int(left.size() - backups.size());
    qInfo("%d kills, %d backups acknowledged, %d more finished but cut off before saying so, "
          "%d half-made copies left under a temporary name",
          kills, acknowledged, unacknowledged, temporaries);
    QVERIFY2(temporaries > 0, "no kill landed in the middle of a copy");
}

QTEST_GUILESS_MAIN(TestBackupProcesses)
#include "tst_backupprocesses.moc"
