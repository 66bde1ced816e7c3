// The encrypted database file: how it is made, what opening it refuses, and that a file the
// program cannot use is left exactly as it was.
#include "DatabaseDamage.h"
#include "KeyRounds.h"
#include "TestDatabase.h"

#include <QtTest>

#include <chrono>
#include <thread>

#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Builds an okdata.db of a chosen kind in a fresh temporary folder, opens it through Database,
// then checks the outcome, the error text and the bytes left on disk. File-scope helpers make
// plain, encrypted or junk files, while damaged ones start as a filled database that is then cut
// or overwritten. Locks come from two places: a forked child holds one for as long as the refusal
// test needs it, and a thread with a second connection holds a short one. In the refusal test the
// damage and the lock must be in place before the reference bytes are read.
class TestDatabaseFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Assigning a new folder deletes the previous one, so no okdata.db survives into the next
    // test. QtTest calls init() before each data row as well, so every kind of bad file starts
    // from an empty folder.
    void init() { m_folder = std::make_unique<QTemporaryDir>(); }
    void newFileHasBothTablesAndNeedsThePassword();
    void unusableFileIsRefusedAndLeftAlone_data();
    void unusableFileIsRefusedAndLeftAlone();
    void shortLockIsWaitedFor();
    void unknownEngineIsNamed();

private:
    QString folder() const { return m_folder->path(); }
    QString filePath() const { return m_folder->filePath("okdata.db"); }
    // What the sqlcipher command-line tool prints for these commands over the file.
    QString sqlcipherTool(const QString& commands) const;
    // A child process that holds the file's exclusive lock; its id, or -1.
    pid_t lockInAnotherProcess() const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

// Replaces only the password of the shared sqlcipher configuration, so a file can be made under
// one key and opened under another.
Configuration withPassword(const QString& password)
{
    Configuration configuration = TestDatabase::configuration("sqlcipher");
    configuration.password = password;
    return configuration;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so the refusal
    // test also compares the folder listing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY in a helper returns from the helper only: the test is marked as failed, but its
    // caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A database made by plain SQL: with a key it is encrypted, without one it is not.
void makeDatabase(const QString& path, const QByteArray& key, const char* sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // sqlite3_open does not read the file yet, so the key can still be set here. It has to come
    // before the first statement, which creates the first page.
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), key.size());
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

pid_t TestDatabaseFile::lockInAnotherProcess() const
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    // Encoded before the fork, so the child starts with the finished path.
    const QByteArray path = QFile::encodeName(filePath());
    const pid_t child = fork();
    if (child == 0) {
        // Holds the exclusive lock until it is killed.
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_key(db, TestDatabase::password, int(strlen(TestDatabase::password)));
        // One byte reports the result to the parent: 1 when the lock is held, 0 when it was
        // refused.
        const char locked =
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!write(ready[1], &locked, 1);
        // pause() returns after a handled signal, hence the loop. The child must never fall
        // through into the parent's half of the function and run the test a second time.
        for (;;)
            pause();
    }
    // Blocks until the child has written its byte, so the lock is in place before the caller goes
    // on.
    char locked = 0;
    (void)!read(ready[0], &locked, 1);
    close(ready[0]);
    close(ready[1]);
    return locked ? child : -1;
}

QString TestDatabaseFile::sqlcipherTool(const QString& commands) const
{
    QProcess tool;
    // The tool's errors arrive on standard error; merged, they are part of the text in which the
    // test looks for "not a database".
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start("sqlcipher", {filePath()});
    tool.write(commands.toUtf8());
    // End of input is what makes the shell quit. With the channel open it would wait for more
    // commands and the wait below would run its full 30 seconds.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAll());
}

void TestDatabaseFile::newFileHasBothTablesAndNeedsThePassword()
{
    // The administrators' shell reads the file with SQLCipher's own settings, as the program
    // writes it outside the tests.
    const RealKeyRounds realRounds;
    Database db;
    QVERIFY2(db.open(withPassword("abcdefgh"), folder()), qPrintable(db.openError()));
    db.close();
    // Only the database itself is left behind: no half-made file under another name.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"okdata.db"});

    if (QStandardPaths::findExecutable("sqlcipher").isEmpty())
        QSKIP("the sqlcipher tool is not installed (scripts/setup installs it)");
    const QString info = sqlcipherTool("PRAGMA key = 'abcdefgh';\n"
                                       "PRAGMA table_info(khxx);\nPRAGMA table_info(lb);\n");
    // Lines such as "1|xm|TEXT|0||0": the second field is the column name, in table order.
    QStringList columns;
    // (The shell of SQLCipher 4 answers the key with a line "ok" of its own.)
    for (const QString& line : info.split('\n', Qt::SkipEmptyParts))
        if (line.contains('|'))
            columns << line.section('|', 1, 1);
    QCOMPARE(columns.join(','), QString("bh,xm,dh,qq,yx,ym,fl,bz,gmrq,dd,cb,lr,bh,fl"));
    const QString withoutKey = sqlcipherTool(".tables\n");
    QVERIFY2(withoutKey.contains("not a database"), qPrintable(withoutKey));
}

void TestDatabaseFile::unusableFileIsRefusedAndLeftAlone_data()
{
    // "kind" chooses how the file is made; "reason" is a fragment that the error message must
    // contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "wrong password"
                                    << "密码错误";
    QTest::newRow("random bytes") << "random bytes"
                                  << "不是有效的数据库文件";
    QTest::newRow("unencrypted") << "unencrypted"
                                 << "没有加密";
    QTest::newRow("missing table") << "missing table"
                                   << "缺少数据表 khxx";
    QTest::newRow("empty file") << "empty file"
                                << "缺少数据表 khxx";
    QTest::newRow("truncated") << "truncated"
                               << "已损坏";
    QTest::newRow("first page overwritten") << "first page overwritten"
                                            << "不是有效的数据库文件";
    // Longer than the 10 seconds a short lock is waited for.
    QTest::newRow("locked by another process") << "locked"
                                               << "正被其他程序锁定";
}

void TestDatabaseFile::unusableFileIsRefusedAndLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "wrong password")
        makeDatabase(filePath(), "another1", "create table khxx (bh); create table lb (bh);");
    else if (kind == "random bytes")
        writeFile(filePath(), QByteArray(8192, '\x5a') + QByteArray("junk", 4));
    else if (kind == "unencrypted")
        makeDatabase(filePath(), {}, "create table khxx (bh); create table lb (bh);");
    else if (kind == "missing table")
        makeDatabase(filePath(), TestDatabase::password, "create table lb (bh integer, fl text);");
    else if (kind == "empty file")
        writeFile(filePath(), {});
    else
        QVERIFY(databaseDamage::makeFilledDatabase(withPassword(TestDatabase::password), folder(),
                                                   300));
    // Truncation, the page overwrite and the lock all start from the filled database made in the
    // last branch above.
    if (kind == "truncated")
        QVERIFY(databaseDamage::truncateToHalf(filePath()));
    else if (kind == "first page overwritten")
        QVERIFY(databaseDamage::overwritePage(filePath(), 1));
    // 0 stands for no child at all and -1 for a lock that could not be had; the next line lets -1
    // fail the test.
    const pid_t locker = kind == "locked" ? lockInAnotherProcess() : 0;
    QVERIFY(kind != "locked" || locker > 0);
    // SQLite's locks on Unix are advisory, so this plain read works even while the child holds the
    // file.
    const QByteArray before = contents(filePath());

    Database db;
    const bool opened = db.open(withPassword(TestDatabase::password), folder());
    // Ends the child before any check, because a failing QVERIFY returns at once and would leave
    // the process behind with its lock.
    if (locker > 0) {
        ::kill(locker, SIGKILL);
        // Waits until the process is really gone, which also releases its lock and leaves no
        // zombie.
        waitpid(locker, nullptr, 0);
    }
    QVERIFY(!opened);
    QVERIFY2(db.openError().contains(reason), qPrintable(db.openError()));
    QVERIFY(db.openError().contains(filePath()));
    QVERIFY(!db.isOpen());
    QCOMPARE(contents(filePath()), before);
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"okdata.db"});
}

void TestDatabaseFile::shortLockIsWaitedFor()
{
    Database db;
    QVERIFY(db.open(withPassword(TestDatabase::password), folder()));

    // Another program holds the write lock for a moment, as a second copy saving would.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(filePath()).constData(), &other), SQLITE_OK);
    sqlite3_key(other, TestDatabase::password, int(strlen(TestDatabase::password)));
    // Taking the lock reads the file, so the key must be set by now.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // The result is checked only after join(): returning with the thread still joinable would end
    // the whole program through std::terminate.
    const bool inserted = db.execute(db.statements().insertCategory("虚拟主机"));
    holder.join();
    // Must follow the join, since the thread commits on this connection.
    sqlite3_close(other);
    QVERIFY(inserted);
    QCOMPARE(db.count(db.statements().countCategories()), 1);
}

void TestDatabaseFile::unknownEngineIsNamed()
{
    Configuration configuration = TestDatabase::configuration("sqlcipher");
    configuration.engine = "access2000";
    Database db;
    QVERIFY(!db.open(configuration, folder()));
    QVERIFY2(db.openError().contains("access2000"), qPrintable(db.openError()));
    // The engine name has to be refused before anything is created on disk.
    QVERIFY(!QFile::exists(filePath()));
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
