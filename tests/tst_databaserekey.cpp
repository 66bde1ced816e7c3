// Changing the password of the encrypted database: afterwards the file opens with the new key
// and not the old one, a copy under the old key was taken first, a wrong old key changes
// nothing, and a kill at any moment of a change leaves a whole file that opens with one of the
// two keys and holds every customer.
#include "EncryptedFile.h"
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include "db/safety/DatabaseRekey.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {

const QString kOldKey = QString::fromLatin1(TestDatabase::password);
const QString kNewKey = QStringLiteral("新的密码 secret-2");
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30, 9));

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDatabaseRekey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void newKeyOpensAndOldKeyNoLonger();
    void refusedChangeLeavesTheFileAlone_data();
    void refusedChangeLeavesTheFileAlone();
    void killedDuringAChangeLeavesAFileThatOpens_data();
    void killedDuringAChangeLeavesAFileThatOpens();

private:
    QString databaseFile() const { return QDir(m_db->programFolder()).filePath("okdata.db"); }
    QString backupFolder() const { return QDir(m_db->programFolder()).filePath("备份"); }
    void addCustomers(int count);

    std::unique_ptr<TestDatabase> m_db;
};

void TestDatabaseRekey::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->open("sqlcipher"), qPrintable(m_db->error()));
    addCustomers(3);
}

void TestDatabaseRekey::addCustomers(int count) { QVERIFY(m_db->addNumberedCustomers(count)); }

void TestDatabaseRekey::newKeyOpensAndOldKeyNoLonger()
{
    m_db->database().close();
    const RekeyOutcome outcome =
        DatabaseRekey::change(databaseFile(), kOldKey, kNewKey, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    const EncryptedFile changed = EncryptedFile::read(databaseFile(), kNewKey);
    QCOMPARE(changed.integrity, QString("ok"));
    QCOMPARE(changed.hostNames, QStringList({"客户0", "客户1", "客户2"}));
    QCOMPARE(EncryptedFile::read(databaseFile(), kOldKey).code, SQLITE_NOTADB);
    // The copy taken first is the file as it was, under the old key.
    QCOMPARE(QFileInfo(outcome.backupFile).dir().path(), backupFolder());
    QCOMPARE(EncryptedFile::read(outcome.backupFile, kOldKey).customers, 3);
    QCOMPARE(EncryptedFile::read(outcome.backupFile, kNewKey).code, SQLITE_NOTADB);
    // The last step, a copy of the changed file: the backup that opens with the new password.
    QVERIFY2(outcome.newKeyBackupError.isEmpty(), qPrintable(outcome.newKeyBackupError));
    QCOMPARE(QFileInfo(outcome.newKeyBackupFile).dir().path(), backupFolder());
    QVERIFY(outcome.newKeyBackupFile != outcome.backupFile);
    const EncryptedFile after = EncryptedFile::read(outcome.newKeyBackupFile, kNewKey);
    QCOMPARE(after.integrity, QString("ok"));
    QCOMPARE(after.customers, 3);
    QCOMPARE(EncryptedFile::read(outcome.newKeyBackupFile, kOldKey).code, SQLITE_NOTADB);
}

void TestDatabaseRekey::refusedChangeLeavesTheFileAlone_data()
{
    QTest::addColumn<QString>("oldKey");
    QTest::addColumn<bool>("backupFolderWritable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("oldKeyRefused");

    QTest::newRow("wrong old key") << "not the key" << true << "原密码不正确。" << true;
    QTest::newRow("no backup can be taken")
        << kOldKey << false << "修改密码前的备份没有成功：" << false;
}

void TestDatabaseRekey::refusedChangeLeavesTheFileAlone()
{
    QFETCH(QString, oldKey);
    QFETCH(bool, backupFolderWritable);
    m_db->database().close();
    const QString folder = backupFolder();
    if (!backupFolderWritable) {
        // A file where the folder should be: nothing can be written there, even by root.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QByteArray before = contents(databaseFile());

    const RekeyOutcome outcome =
        DatabaseRekey::change(databaseFile(), oldKey, kNewKey, folder, kNow);

    QFETCH(QString, message);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.startsWith(message), qPrintable(outcome.error));
    QTEST(outcome.oldKeyRefused, "oldKeyRefused");
    QVERIFY(!outcome.error.contains(kNewKey) && !outcome.error.contains(kOldKey));
    QCOMPARE(contents(databaseFile()), before);
}

void TestDatabaseRekey::killedDuringAChangeLeavesAFileThatOpens_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("customers");

    // Most of a whole change is the backup and the key derivations of its checks; the second
    // row aims the kills at the re-encryption, on a file large enough that it takes a while.
    QTest::newRow("whole change") << "" << 2000;
    QTest::newRow("re-encryption") << "--reencrypt-only" << 30000;
}

void TestDatabaseRekey::killedDuringAChangeLeavesAFileThatOpens()
{
    QFETCH(QString, mode);
    QFETCH(int, customers);
    addCustomers(customers);
    const qint64 expected = customers + 3;
    m_db->database().close();
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);

    // Starts a changer on the file; returns once it has its keys, in the order that makes its
    // first change start from the key in force.
    const auto start = [&](QProcess& rekeyer) {
        rekeyer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        rekeyer.start(QStringLiteral(REKEYER_PROGRAM),
                      {databaseFile(), mode.isEmpty() ? backupFolder() : mode});
        QVERIFY(rekeyer.waitForStarted());
        const bool oldInForce = EncryptedFile::read(databaseFile(), kOldKey).opens();
        const QString inForce = oldInForce ? kOldKey : kNewKey;
        const QString other = oldInForce ? kNewKey : kOldKey;
        rekeyer.write((inForce + '\n' + other + '\n').toUtf8());
        QVERIFY(rekeyer.waitForReadyRead(10000));
    };
    const auto stop = [](QProcess& rekeyer) {
        ::kill(pid_t(rekeyer.processId()), SIGKILL);
        QVERIFY(rekeyer.waitForFinished(10000));
    };

    // How long one change takes on this machine (a sanitizer build is many times slower), so
    // that the kills spread over one change wherever the test runs.
    qint64 changeMs = 0;
    {
        QProcess rekeyer;
        start(rekeyer);
        QElapsedTimer timer;
        timer.start();
        QByteArray said;
        while (!said.contains("key ") && !said.contains("failed") && timer.elapsed() < 600000) {
            rekeyer.waitForReadyRead(1000);
            said += rekeyer.readAllStandardOutput();
        }
        changeMs = timer.elapsed();
        stop(rekeyer);
        QVERIFY2(said.contains("key "), said.constData());
    }
    qInfo("one change takes about %lld ms", changeMs);

    ReliabilityTally tally;
    constexpr int kills = 12;
    int survived = 0;
    int changesSeen = 0;
    int midRekey = 0;
    for (int run = 0; run < kills; ++run) {
        QProcess rekeyer;
        start(rekeyer);
        QTest::qWait(int(random.bounded(qint64(10), changeMs * 3 / 2)));
        stop(rekeyer);
        const QString said = QString::fromUtf8(rekeyer.readAllStandardOutput());
        QVERIFY2(!said.contains("failed"), qPrintable(said));
        changesSeen += int(said.count("key "));
        // A journal left behind means the kill came inside the re-encryption itself.
        midRekey += QFile::exists(databaseFile() + "-journal") ? 1 : 0;

        // The program tries the key it has first, which may be either: the journal of a cut
        // change must roll back whichever key opens the file first.
        const bool oldFirst = random.bounded(2) == 0;
        const EncryptedFile first =
            EncryptedFile::read(databaseFile(), oldFirst ? kOldKey : kNewKey);
        const EncryptedFile second =
            EncryptedFile::read(databaseFile(), oldFirst ? kNewKey : kOldKey);
        const EncryptedFile& withOld = oldFirst ? first : second;
        const EncryptedFile& withNew = oldFirst ? second : first;
        const EncryptedFile& opened = withOld.opens() ? withOld : withNew;
        const bool whole = withOld.opens() != withNew.opens() && opened.integrity == "ok"
                           && opened.customers == expected;
        survived += whole ? 1 : 0;
        QVERIFY2(whole, qPrintable(QStringLiteral("run %1: old key %2, new key %3, %4")
                                       .arg(run)
                                       .arg(withOld.code)
                                       .arg(withNew.code)
                                       .arg(opened.integrity)));
    }
    qInfo("%d kills during %d completed changes, %d of them inside a re-encryption", kills,
          changesSeen, midRekey);

    // Every copy taken on the way has a backup's name only when it is whole.
    int backups = 0;
    for (const QString& name : QDir(backupFolder()).entryList({"okdata-*.db"}, QDir::Files)) {
        const QString path = QDir(backupFolder()).filePath(name);
        const EncryptedFile withOld = EncryptedFile::read(path, kOldKey);
        const EncryptedFile& copy = withOld.opens() ? withOld : EncryptedFile::read(path, kNewKey);
        QVERIFY2(copy.integrity == "ok" && copy.customers == expected, qPrintable(name));
        ++backups;
    }
    tally.add(QStringLiteral("kill -9 during a change of the database password (%1)")
                  .arg(QString::fromLatin1(QTest::currentDataTag())),
              kills, survived, 0);
    tally.print();
    qInfo("%d backups checked", backups);
}

QTEST_GUILESS_MAIN(TestDatabaseRekey)
#include "tst_databaserekey.moc"
