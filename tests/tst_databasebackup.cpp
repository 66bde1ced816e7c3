// Backups of the encrypted database: the copy is whole, encrypted with the same key and taken
// at one moment even while another seat saves; a failed run (a full disk, a folder that cannot
// be written) leaves nothing behind; old backups are thinned out without touching other files;
// and the [备份] settings.
#include "EncryptedFile.h"
#include "FileSizeLimit.h"
#include "PermissionsObeyed.h"
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include "db/Customers.h"
#include "db/safety/DatabaseBackup.h"
#include "os/BackupSettings.h"

#include <QtTest>

#include <atomic>
#include <thread>

#include <sqlcipher/sqlite3.h>

namespace {

// Serves both as the key write() opens the source with and as the key the tests open the copy
// with, so a backup encrypted under anything else fails to open.
const QString kKey = QString::fromLatin1(TestDatabase::password);
// A fixed clock handed to write() and isDue(), which makes names and ages exact: it becomes
// 20240305-143009 in a file name. It has no milliseconds, so a time with whole seconds compares
// equal to it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 9));

// An unreadable file and an empty one both give an empty array, so equal results alone do not
// prove that a file is intact; failedBackupLeavesNothing() also opens the database and checks its
// integrity.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates an empty file, or empties one that exists, so use it just where the content does not
// matter. The result also tells whether the folder can be written, which the read-only case uses
// as a probe.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Records differ in host name and domain alone. The category is one of the two that init()
// inserts.
CustomerRecord customer(const QString& hostName)
{
    CustomerRecord record;
    record.hostName = hostName;
    record.category = QStringLiteral("虚拟主机");
    record.domain = hostName + QStringLiteral(".example");
    record.purchaseDate = record.expiry = QDate(2013, 4, 7);
    record.price = record.cost = record.profit = QStringLiteral("1");
    return record;
}

// Read straight through SQLCipher, independent of the code under test.
EncryptedFile openFile(const QString& path, const QString& key)
{
    return EncryptedFile::read(path, key);
}

// The argument may carry a number after the time: "20240305-143009-2" gives
// okdata-20240305-143009-2.db.
QString backupName(const char* time) { return QStringLiteral("okdata-%1.db").arg(time); }

// Switches the database to write-ahead-log mode, as another tool may have left it.
bool toWriteAheadLog(Database& db)
{
    return db.query({QStringLiteral("PRAGMA journal_mode = WAL"), {}}).field(1).toDisplayText()
           == QLatin1String("wal");
}

} // namespace

// Qt Test runs all tests on one object and calls init() before each test function and each data
// row, so each starts with a fresh database while the tally keeps adding up over the whole run.
class TestDatabaseBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Qt Test calls this once after the last test, also when some have failed, so the tally covers
    // failures too.
    void cleanupTestCase() { m_tally.print(); }

    void backupIsAnEncryptedCopyOfTheRows();
    void backupsInTheSameSecondGetNumbers();
    void copiesAbandonedByACrashAreRemoved();
    void backupNeverWritesThroughALinkAtItsName();
    void backupWhileAnotherSeatSavesIsOneMoment();
    void backupOfAWriteAheadLogDatabaseHoldsTheLog();
    void failedBackupLeavesNothing_data();
    void failedBackupLeavesNothing();

    void prune_data();
    void prune();
    void isDue_data();
    void isDue();

    void settings_data();
    void settings();

private:
    QString databaseFile() const { return QDir(m_db->programFolder()).filePath("okdata.db"); }
    // init() does not create this folder. Tests that plant files in it create it first; the others
    // rely on write() to do so.
    QString backupFolder() const { return QDir(m_db->programFolder()).filePath("备份"); }

    // Replaced by each init(). The new object is built before the old one is destroyed, so two
    // exist for a moment.
    std::unique_ptr<TestDatabase> m_db;
    ReliabilityTally m_tally;
};

void TestDatabaseBackup::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->open("sqlcipher"), qPrintable(m_db->error()));
    Database& db = m_db->database();
    // These two categories and the three customers below are the counts that the tests compare
    // with; a change here must be carried into their expected values.
    for (const QString& name : {QStringLiteral("虚拟主机"), QStringLiteral("云服务器")})
        QVERIFY(db.execute(db.statements().insertCategory(name)));
    for (const QString& host :
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        QVERIFY(db.execute(db.statements().insertCustomer(customer(host))));
}

void TestDatabaseBackup::backupIsAnEncryptedCopyOfTheRows()
{
    // Taken before the run so that the comparison further down shows that a backup leaves the
    // source file's bytes alone.
    const QByteArray before = contents(databaseFile());
    const BackupOutcome outcome = DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.file, QDir(backupFolder()).filePath(backupName("20240305-143009")));
    QCOMPARE(outcome.customers, 3);
    QCOMPARE(outcome.categories, 2);
    // Nothing but the backup: the temporary copy and its journal are gone.
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{backupName("20240305-143009")});

    const EncryptedFile withKey = openFile(outcome.file, kKey);
    QCOMPARE(withKey.integrity, QString("ok"));
    QCOMPARE(withKey.categories, 2);
    QCOMPARE(withKey.hostNames, QStringList({"张三", "李四", "王五"}));
    // With a wrong key the first page does not decrypt to a valid database header, which SQLite
    // reports as SQLITE_NOTADB. A copy that opened here would not be protected by the key.
    QCOMPARE(openFile(outcome.file, QString()).code, SQLITE_NOTADB);
    QCOMPARE(openFile(outcome.file, "otherkey").code, SQLITE_NOTADB);
    QCOMPARE(contents(databaseFile()), before);
    QCOMPARE(DatabaseBackup::newestBackupTime(backupFolder()), kNow);
}

void TestDatabaseBackup::backupsInTheSameSecondGetNumbers()
{
    QStringList names;
    // The clock stands still over the three runs, so each finds the earlier names taken. The first
    // name has no number and the second gets -2; there is no -1. Nothing is overwritten.
    for (int i = 0; i < 3; ++i) {
        const BackupOutcome outcome =
            DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        names << QFileInfo(outcome.file).fileName();
    }
    QCOMPARE(names, QStringList({backupName("20240305-143009"), backupName("20240305-143009-2"),
                                 backupName("20240305-143009-3")}));
}

void TestDatabaseBackup::copiesAbandonedByACrashAreRemoved()
{
    // What a backup killed half way leaves: its copy and the copy's journal, and a fresh copy
    // another running backup may be writing this very moment.
    QVERIFY(QDir().mkpath(backupFolder()));
    const QDir folder(backupFolder());
    const QStringList abandoned{".okdata-backup-aB3xYz.tmp", ".okdata-backup-aB3xYz.tmp-journal"};
    const QString running = ".okdata-backup-Qw12Er.tmp";
    const QString unrelated = ".okdata-backup-notes.txt";
    for (const QString& name : abandoned + QStringList{running, unrelated}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Age separates an abandoned copy from one in progress, so all but the running copy are
        // dated two hours (7200 s) back. The unrelated file is just as old, so it can survive only
        // because its name does not match. The time is set while the file is open, as
        // setFileTime() requires.
        if (name != running)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                     QFileDevice::FileModificationTime));
    }

    // No separate clean-up call is made: removing abandoned copies is part of write() itself.
    QVERIFY(DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow).ok);

    // Names with a leading dot are left out of a listing unless QDir::Hidden is given, and the
    // leftovers looked for here have one.
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    // Sorts by character code, which fixes the expected order: the dot comes before "o", and the
    // capital Q of the running copy before the small n of the notes.
    left.sort();
    QCOMPARE(left, QStringList({running, unrelated, backupName("20240305-143009")}));
}

void TestDatabaseBackup::backupNeverWritesThroughALinkAtItsName()
{
    // Someone who may write in the backup folder plants a link at the name the next backup
    // takes, pointing where the customer list should never go.
    QTemporaryDir elsewhere;
    const QString planted = QDir(elsewhere.path()).filePath("拿走.db");
    QVERIFY(QDir().mkpath(backupFolder()));
    const QString link = QDir(backupFolder()).filePath(backupName("20240305-143009"));
    // The target does not exist, so the link dangles. QFile::exists() follows links and would call
    // this name free, and a plain open for writing would then create the file at the target.
    QVERIFY(QFile::link(planted, link));

    const BackupOutcome outcome = DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    // The name is taken, so the backup gets the next one, as within the same second.
    QCOMPARE(outcome.file, QDir(backupFolder()).filePath(backupName("20240305-143009-2")));
    QVERIFY(!QFileInfo(outcome.file).isSymbolicLink());
    QCOMPARE(openFile(outcome.file, kKey).hostNames, QStringList({"张三", "李四", "王五"}));
    // The mask picks the owner, group and other bits and leaves out Qt's separate "user" bits,
    // which describe the current user's rights. What remains must be read and write for the owner
    // and nothing for group or others.
    QCOMPARE(QFileInfo(outcome.file).permissions() & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!QFileInfo::exists(planted));
    // The link must still be there and unchanged: the backup goes around it and neither replaces
    // nor removes it.
    QCOMPARE(QFileInfo(link).symLinkTarget(), planted);
}

void TestDatabaseBackup::backupWhileAnotherSeatSavesIsOneMoment()
{
    // A seat saving one customer after another, with the short pause a person or a script
    // leaves between saves (without any pause it would keep readers waiting for good).
    std::atomic<bool> stop = false;
    // Counts successful saves, so the main thread can wait for real progress instead of a fixed
    // time. Both variables are shared between the threads and must therefore be atomic.
    std::atomic<int> saved = 0;
    // The seat opens a connection of its own, as another workplace would. If that fails the thread
    // ends with nothing saved, and the wait below times out instead of hanging.
    std::thread seat([&] {
        Database other;
        if (!other.open(TestDatabase::configuration("sqlcipher"), m_db->programFolder()))
            return;
        for (int i = 0; !stop; ++i) {
            // A refused insert is not counted, and the loop goes on with the next number as host
            // name.
            if (other.execute(other.statements().insertCustomer(customer(QString::number(i)))))
                ++saved;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A failing check returns from the function at once, and destroying a thread that was not
    // joined ends the whole program. The guard is declared after the thread and the two atomics,
    // so it runs before they are destroyed on each way out.
    const auto joinSeat = qScopeGuard([&] {
        stop = true;
        seat.join();
    });
    QList<BackupOutcome> outcomes;
    for (int i = 0; i < 6; ++i) {
        // Backup i waits for 10 * (i + 1) saves, so the first starts after at least 10 and the
        // sixth after at least 60. The shifted clock in the next line gives each its own name.
        QTRY_VERIFY_WITH_TIMEOUT(saved >= 10 * (i + 1), 20000);
        outcomes << DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow.addSecs(i));
    }

    for (const BackupOutcome& outcome : outcomes) {
        const EncryptedFile copy = openFile(outcome.file, kKey);
        // The right number of customers depends on the moment of the copy, so the copy is compared
        // with the count its own backup reported. The category count never changes and can be
        // fixed at 2.
        const bool whole = outcome.ok && copy.integrity == "ok"
                           && copy.customers == outcome.customers && copy.categories == 2;
        // Added before the checks below, because the first one that fails leaves the function and
        // the case would go uncounted.
        m_tally.add(QStringLiteral("backup while another connection adds customers (each "
                                   "backup a case)"),
                    1, whole ? 1 : 0, 0);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        QCOMPARE(copy.integrity, QString("ok"));
        QCOMPARE(copy.customers, outcome.customers);
        QCOMPARE(copy.categories, 2);
    }
    // The seat saved between the backups, so they saw different moments.
    QVERIFY(outcomes.last().customers > outcomes.first().customers);
}

void TestDatabaseBackup::backupOfAWriteAheadLogDatabaseHoldsTheLog()
{
    // In this mode the newest commit lives in the log beside the file until a checkpoint: a
    // copy of the file's bytes alone would miss it.
    Database& db = m_db->database();
    QVERIFY(toWriteAheadLog(db));
    QVERIFY(db.execute(db.statements().insertCustomer(customer(QStringLiteral("赵六")))));
    // Makes sure that the test tests something: the new commit is still in the log. The connection
    // in m_db has to stay open for this, since SQLite normally moves the log into the file and
    // deletes it when the last connection closes.
    QVERIFY(QFileInfo(databaseFile() + "-wal").size() > 0);

    const BackupOutcome outcome = DatabaseBackup::write(databaseFile(), kKey, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // The three customers from init() and the one that was committed to the log.
    QCOMPARE(outcome.customers, 4);
    // One file that stands alone, without a log of its own beside it.
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{backupName("20240305-143009")});
    const EncryptedFile copy = openFile(outcome.file, kKey);
    QCOMPARE(copy.integrity, QString("ok"));
    QCOMPARE(copy.hostNames, QStringList({"张三", "李四", "王五", "赵六"}));
    QCOMPARE(openFile(outcome.file, QString()).code, SQLITE_NOTADB);
}

void TestDatabaseBackup::failedBackupLeavesNothing_data()
{
    // The kind selects the preparation in the test by its text: the start "disk full" chooses the
    // branch and the ending "log" adds the write-ahead log. The reason is a part that the error
    // message must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The copy runs out of room halfway, on each of the two ways a copy is made.
    QTest::newRow("disk full") << "disk full"
                               << "磁盘空间不足";
    QTest::newRow("disk full, write-ahead log") << "disk full, log"
                                                << "磁盘空间不足";
    QTest::newRow("folder under a file") << "under a file"
                                         << "备份文件夹无法创建";
    QTest::newRow("read-only folder") << "read-only"
                                      << "备份文件夹不可写入";
    QTest::newRow("wrong key") << "wrong key"
                               << "密码错误";
    QTest::newRow("no database") << "no database"
                                 << "无法打开数据库文件";
}

void TestDatabaseBackup::failedBackupLeavesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // These values describe a run that would succeed. Each kind below spoils one condition, so the
    // failure can be put down to that one.
    QString folder = backupFolder();
    QString key = kKey;
    QString source = databaseFile();
    qint64 customers = 3;
    if (kind == "under a file") {
        // A plain file takes the place of the backup folder, so no folder can be created beneath
        // it.
        QVERIFY(touch(backupFolder()));
        folder = backupFolder() + "/daily";
    } else if (kind == "read-only") {
        QVERIFY(QDir().mkpath(folder));
        // Without the write right no file can be created in the folder, while the remaining two
        // rights still allow it to be listed and entered.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    } else if (kind.startsWith("disk full")) {
        // Large enough that the limit below leaves room for the log's shared-memory file
        // (32 KiB), which readers of a database in that mode write to.
        Database& db = m_db->database();
        // The switch comes before the inserts so that they are written through the log.
        if (kind.endsWith("log"))
            QVERIFY(toWriteAheadLog(db));
        // One transaction for all rows spares a separate commit, with its wait for the disk, for
        // each of them.
        QVERIFY(db.execute({QStringLiteral("BEGIN"), {}}));
        // The counter starts at the 3 customers already present and names the new ones "3" to
        // "999". That adds 997 rows and leaves the counter at 1000, the number the database must
        // still hold at the end.
        for (; customers < 1000; ++customers)
            QVERIFY(
                db.execute(db.statements().insertCustomer(customer(QString::number(customers)))));
        QVERIFY(db.execute({QStringLiteral("COMMIT"), {}}));
    } else if (kind == "wrong key") {
        key = "wrongkey";
    } else {
        source = QDir(m_db->programFolder()).filePath("missing.db");
    }
    // Read after the preparation, so the rows added above are part of the state that must not
    // change.
    const QByteArray before = contents(databaseFile());

    BackupOutcome outcome;
    if (kind == "read-only") {
        const PermissionsObeyed obeyed;
        // Some users, such as root, may write whatever the permissions say. If the probe succeeds,
        // the backup would succeed too and the case could not show a failure, so it is skipped.
        if (touch(folder + "/probe")) {
            QFile::remove(folder + "/probe");
            QSKIP("this user writes into read-only folders");
        }
        outcome = DatabaseBackup::write(source, key, folder, kNow);
    } else if (kind.startsWith("disk full")) {
        // Room for a part of the copy: the copy starts, then the disk is full.
        const FileSizeLimit limit(QFileInfo(databaseFile()).size() / 2);
        // Without the limit in force the whole copy would fit and the run would not fail as
        // intended.
        QVERIFY(limit.isSet());
        outcome = DatabaseBackup::write(source, key, folder, kNow);
    } else {
        outcome = DatabaseBackup::write(source, key, folder, kNow);
    }
    // Gives back the write right so that the temporary folder can be cleared away later. Where the
    // folder was never created the call fails, which does no harm, so its result is not looked at.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const EncryptedFile database = openFile(databaseFile(), kKey);
    if (kind == "read-only" || kind.startsWith("disk full")) {
        // Gathers the main checks from below into one value, because those stop at the first
        // failure and the tally has to be filled before them.
        const bool survived = !outcome.ok && outcome.error.contains(reason)
                              && outcome.error.contains(folder) && left.isEmpty()
                              && contents(databaseFile()) == before && database.integrity == "ok";
        // The last number is how many customers the source database lost: 1000 expected and 1000
        // found gives 0.
        m_tally.add(kind == "read-only" ? QStringLiteral("backup into a read-only folder")
                                        : QStringLiteral("backup onto a full disk (file-size "
                                                         "limit at half the database's size)"),
                    1, survived ? 1 : 0, int(customers - database.customers));
    }
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    // The message says where: the backup folder, or the database file that cannot be read.
    QVERIFY2(outcome.error.contains(kind == "wrong key" || kind == "no database" ? source : folder),
             qPrintable(outcome.error));
    // Error texts may be shown or passed on, so the key that was tried must not appear in them.
    QVERIFY(!outcome.error.contains(key));
    QVERIFY(outcome.file.isEmpty());
    QCOMPARE(left, QStringList());
    QCOMPARE(contents(databaseFile()), before);
    QCOMPARE(database.integrity, QString("ok"));
    QCOMPARE(database.customers, customers);
    // Matters for the "no database" kind: SQLite can create a missing file when it opens it, and a
    // failed backup must not leave an empty database at the source path. For the other kinds the
    // source is the real database and the check passes.
    QVERIFY(!QFile::exists(source) || source == databaseFile());
}

// Two rules keep a backup: it is among the newest keepNewest, or it is the newest of its month
// within the twelve months ending with today's. In "newest of each month" the first rule keeps
// March 9 and 5, the second April 20, December 31 and February 10. March 31, 2023 at 23:59:59
// misses the window by one second.
void TestDatabaseBackup::prune_data()
{
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<int>("keepNewest");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("removed");

    QTest::newRow("fewer than kept")
        << QStringList{backupName("20240301-080000"), backupName("20240302-080000")} << 10
        << QDate(2024, 3, 2) << QStringList();
    // The newest of the month, March 4, is already among the two kept, so the monthly rule saves
    // no further file.
    QTest::newRow("one month, newest kept")
        << QStringList{backupName("20240301-080000"), backupName("20240302-080000"),
                       backupName("20240303-080000"), backupName("20240304-080000")}
        << 2 << QDate(2024, 3, 4)
        << QStringList{backupName("20240301-080000"), backupName("20240302-080000")};
    // The window runs from April 2023 to March 2024: each of its months keeps its newest.
    QTest::newRow("newest of each month")
        << QStringList{backupName("20230115-120000"), backupName("20230331-235959"),
                       backupName("20230401-000000"), backupName("20230420-120000"),
                       backupName("20231201-120000"), backupName("20231231-235959"),
                       backupName("20240210-120000"), backupName("20240301-120000"),
                       backupName("20240305-120000"), backupName("20240309-120000")}
        << 2 << QDate(2024, 3, 10)
        << QStringList{backupName("20230115-120000"), backupName("20230331-235959"),
                       backupName("20230401-000000"), backupName("20231201-120000"),
                       backupName("20240301-120000")};
    // -10 is newer than -9 although it sorts before it as text.
    QTest::newRow("numbered within one second")
        << QStringList{backupName("20240310-120000"), backupName("20240310-120000-9"),
                       backupName("20240310-120000-10"), backupName("20240201-120000")}
        << 1 << QDate(2024, 3, 10)
        << QStringList{backupName("20240310-120000"), backupName("20240310-120000-9")};
}

void TestDatabaseBackup::prune()
{
    QFETCH(QStringList, backups);
    QFETCH(int, keepNewest);
    QFETCH(QDate, today);
    QFETCH(QStringList, removed);
    const QDir folder(backupFolder());
    QVERIFY(folder.mkpath("."));
    // Files that only look like backups, and the database itself, are never removed.
    const QStringList others{"okdata.db", "okdata-20200101-000000.db.bak",
                             "okdata-20201399-000000.db", ".okdata-backup-a1b2c3.tmp", "notes.txt"};
    // The look-alikes would be old enough to go if they matched: one has an extra ending, another
    // a month 13 and a day 99, which make no date.
    for (const QString& name : backups + others)
        QVERIFY(touch(folder.filePath(name)));

    // Returns bare file names without the folder, and the order is not relied on, hence the
    // sorting on both sides.
    QStringList actual = DatabaseBackup::prune(folder.path(), keepNewest, today);
    actual.sort();
    removed.sort();
    QCOMPARE(actual, removed);
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    // Builds the expected folder from the data and not from the returned list, so a prune() that
    // reports a file without deleting it, or deletes one without reporting it, fails.
    QStringList expected = others;
    for (const QString& name : backups) {
        if (!removed.contains(name))
            expected << name;
    }
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void TestDatabaseBackup::isDue_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("intervalHours");
    QTest::addColumn<bool>("due");
    // kNow is 2024-03-05 14:30:09.
    QTest::newRow("no backup") << QStringList{"okdata.db", "okdata-notatime.db"} << 24 << true;
    // This backup is 2 hours, 30 minutes and 9 seconds old: not due at 24 hours, but due in the
    // row below that sets the interval to 2.
    QTest::newRow("recent") << QStringList{backupName("20240305-120000")} << 24 << false;
    // Exactly 24 hours lie between the two times, so the limit itself already counts as due.
    QTest::newRow("exactly one interval")
        << QStringList{backupName("20240304-143009")} << 24 << true;
    QTest::newRow("old") << QStringList{backupName("20240301-120000")} << 24 << true;
    QTest::newRow("old for a short interval")
        << QStringList{backupName("20240305-120000")} << 2 << true;
    // A time in the future is passed over. If it counted as the newest backup, no further one
    // would be due until that date had come.
    QTest::newRow("only later than now (clock put back)")
        << QStringList{backupName("20250101-000000")} << 24 << true;
    // The future time is skipped, not taken as a reason to back up at once: the recent backup
    // beside it still decides.
    QTest::newRow("recent besides one later than now")
        << QStringList{backupName("20250101-000000"), backupName("20240305-120000")} << 24 << false;
}

void TestDatabaseBackup::isDue()
{
    QFETCH(QStringList, files);
    QFETCH(int, intervalHours);
    QFETCH(bool, due);
    const QDir folder(backupFolder());
    QVERIFY(DatabaseBackup::isDue(folder.path(), intervalHours, kNow)); // no folder yet
    QVERIFY(folder.mkpath("."));
    // The files are created now, so their modification times are nowhere near kNow. The expected
    // results have to come from the times in the names.
    for (const QString& name : files)
        QVERIFY(touch(folder.filePath(name)));
    QCOMPARE(DatabaseBackup::isDue(folder.path(), intervalHours, kNow), due);
}

void TestDatabaseBackup::settings_data()
{
    QTest::addColumn<QString>("section"); // null: no set.ini
    QTest::addColumn<QString>("folder");  // relative to the program folder, or absolute
    QTest::addColumn<int>("intervalHours");
    QTest::addColumn<int>("keepNewest");

    QTest::newRow("no set.ini") << QString() << "备份" << 24 << 10;
    QTest::newRow("no section") << "[关于]\n作者=某人\n"
                                << "备份" << 24 << 10;
    // The spaces around the 6 must be ignored when the number is read.
    QTest::newRow("written values") << "[备份]\n目录=存档/每日\n间隔小时= 6 \n保留份数=30\n"
                                    << "存档/每日" << 6 << 30;
    QTest::newRow("absolute folder") << "[备份]\n目录=/srv/moyuan-backups\n"
                                     << "/srv/moyuan-backups" << 24 << 10;
    // A path that leads out of the program folder is accepted and resolved, not replaced by the
    // default.
    QTest::newRow("folder leaving the program folder") << "[备份]\n目录=../备份\n"
                                                       << "../备份" << 24 << 10;
    // Both numbers are still accepted here, while 0 and 8761 in the next two rows are not. A
    // folder entry with nothing after the equals sign counts as not given.
    QTest::newRow("limits") << "[备份]\n目录=\n间隔小时=8760\n保留份数=1\n"
                            << "备份" << 8760 << 1;
    // A number out of range gives the default, not the nearest permitted value: 0 hours becomes 24
    // and not 1.
    QTest::newRow("below range") << "[备份]\n间隔小时=0\n保留份数=0\n"
                                 << "备份" << 24 << 10;
    QTest::newRow("above range") << "[备份]\n间隔小时=8761\n保留份数=1001\n"
                                 << "备份" << 24 << 10;
    QTest::newRow("negative") << "[备份]\n间隔小时=-6\n保留份数=-3\n"
                              << "备份" << 24 << 10;
    QTest::newRow("not a number") << "[备份]\n间隔小时=每天\n保留份数=十\n"
                                  << "备份" << 24 << 10;
    // The whole value has to be a number; reading just the leading digits would turn "12h" into 12
    // and "5.5" into 5.
    QTest::newRow("number with more after it") << "[备份]\n间隔小时=12h\n保留份数=5.5\n"
                                               << "备份" << 24 << 10;
}

void TestDatabaseBackup::settings()
{
    QFETCH(QString, section);
    QFETCH(QString, folder);
    QFETCH(int, intervalHours);
    QFETCH(int, keepNewest);
    QTemporaryDir programFolder;
    // A null section means that no file is written at all. The file object ends with this block,
    // which closes it and puts its content on disk before load() reads it.
    if (!section.isNull()) {
        QFile file(QDir(programFolder.path()).filePath("set.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts the file with the UTF-8 byte order mark, as some Windows editors do. The loader
        // has to skip it, or the first section heading would not be recognised.
        file.write("\xEF\xBB\xBF" + section.toUtf8());
    }

    const BackupSettings settings = BackupSettings::load(programFolder.path());
    // A relative folder is resolved against the program folder, not the current directory; an
    // absolute one stays as it is. Cleaning removes the ".." parts, so "../备份" becomes a sibling
    // of the program folder.
    QCOMPARE(settings.folder, QDir::cleanPath(QDir(programFolder.path()).absoluteFilePath(folder)));
    QCOMPARE(settings.intervalHours, intervalHours);
    QCOMPARE(settings.keepNewest, keepNewest);
}

// Runs the tests with a core application and no display. The class is declared in a source file,
// so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup.moc"
