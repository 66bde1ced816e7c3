// Putting a backup back: the list tells sound backups from damaged ones and from ones made with
// another key; a restore brings back the backup's customers after keeping the file it replaces;
// a backup that cannot be used, or a file that cannot be kept first, changes nothing; a
// database shared through a symbolic link or its group stays shared; what a killed restore
// left is swept. A backup that holds anything beyond the program's own tables, or more bytes
// than its pages, is damaged whatever its pages say, and its check never runs what the file
// defines.
#include "DatabaseDamage.h"
#include "EncryptedFile.h"
#include "FileBytes.h"
#include "HostileFile.h"
#include "OldFormatFile.h"
#include "PermissionsObeyed.h"
#include "TestDatabase.h"

#include "db/Customers.h"
#include "db/SchemaSteps.h"
#include "db/ledger/Ledger.h"
#include "db/safety/DatabaseBackup.h"
#include "db/safety/DatabaseRestore.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The key as a QString, since the backup and restore calls take text. The tests pass this same key
// for the database and for its backups, so a result of State::OtherKey can come only from a file
// made with a different password.
const QString kKey = QString::fromLatin1(TestDatabase::password);
// Three fixed moments in rising order, so that the names of the files and the order of the list
// are known beforehand. A copy kept at kNow, 17:45:30 on 6 March 2024, is named
// okdata-20240306-174530.db and sorts before one taken on kTuesday.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0, 0));
const QDateTime kTuesday(QDate(2024, 3, 5), QTime(9, 0, 0));
const QDateTime kNow(QDate(2024, 3, 6), QTime(17, 45, 30));

// Two of these records differ only in host name and in the domain built from it, so the tests can
// tell customers apart by name alone. The category is one of the two that init() inserts.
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

// Reads the names through a Database of its own, so the answer is what the file on disk holds and
// not what m_db still has in hand. When the file does not open, the list has one entry with the
// reason in it: a comparison with the expected names then fails and prints why.
QStringList hostNames(const QString& folder)
{
    Database db;
    if (!db.open(TestDatabase::configuration("sqlcipher"), folder))
        return {QStringLiteral("打不开：") + db.openError()};
    QStringList names;
    // Sorting by bh gives the names in customer number order, which the expected lists rely on.
    // Fields are counted from 1, so the single selected column is field 1; a query that gave no
    // open recordset yields an empty list.
    Recordset rows = db.query({QStringLiteral("select xm from khxx order by bh"), {}});
    for (; rows.isOpen() && !rows.atEnd(); rows.next())
        names << rows.field(1).toDisplayText();
    return names;
}

using State = BackupCheck::State;

} // namespace

// Each test starts from the state init() makes, changes the database or its backups, closes m_db's
// connection, restores by path, and then reads the files afresh. Expected numbers are all counted
// from the two customers and two categories of init().
class TestDatabaseRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void listTellsSoundBackupsFromBadOnes();
    void restoreBringsBackTheBackupAndKeepsTheReplacedFile();
    void restoreOverADamagedDatabaseKeepsItsBytes();
    void restoredBackupBringsItsLedger_data();
    void restoredBackupBringsItsLedger();
    void refusedRestoreChangesNothing_data();
    void refusedRestoreChangesNothing();
    void restoredFileIsSharedAsTheOneReplaced_data();
    void restoredFileIsSharedAsTheOneReplaced();
    void linkIntoAFolderThatCannotBeWrittenChangesNothing();
    void copiesAbandonedByAKilledRestoreAreSwept_data();
    void copiesAbandonedByAKilledRestoreAreSwept();
    void hostileBackupIsRefusedUnrun_data();
    void hostileBackupIsRefusedUnrun();
    void stoppedCheckEndsInTheMiddle();

private:
    // Both paths are worked out from m_db at each call, because init() replaces m_db and its
    // folder before every test and every data row.
    QString databaseFile() const { return QDir(m_db->programFolder()).filePath("okdata.db"); }
    QString backupFolder() const { return QDir(m_db->programFolder()).filePath("备份"); }
    bool addCustomers(const QStringList& names);
    // A backup of the test database as it is now, taken at `time`.
    QString backUp(const QDateTime& time);
    // A sound backup made from another database with another key.
    QString backupWithAnotherKey(const QDateTime& time);

    std::unique_ptr<TestDatabase> m_db;
    // Unlike m_db this folder lasts for the whole run, so the database with the other key may
    // already be there when a later test asks for it. Nothing may therefore rely on how many
    // customers it holds; the tests use only the fact that its key differs.
    QTemporaryDir m_otherFolder;
};

// QtTest calls this before each row of a data-driven test too, so no row sees the files another
// one damaged. It leaves the connection open; a test closes it when it no longer needs to add
// customers.
void TestDatabaseRestore::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->open("sqlcipher"), qPrintable(m_db->error()));
    Database& db = m_db->database();
    for (const QString& name : {QStringLiteral("虚拟主机"), QStringLiteral("云服务器")})
        QVERIFY(db.execute(db.statements().insertCategory(name)));
    QVERIFY(addCustomers({"张三", "李四"}));
}

// Works through m_db's open connection, so it must be called before that is closed. It stops at
// the first insert that fails, and those made before it stay.
bool TestDatabaseRestore::addCustomers(const QStringList& names)
{
    Database& db = m_db->database();
    for (const QString& name : names) {
        if (!db.execute(db.statements().insertCustomer(customer(name))))
            return false;
    }
    return true;
}

// The copy is made from the file's path and key, not through m_db, and so it can also be taken
// after the connection is closed. An empty string stands for failure, which callers check before
// they use the name.
QString TestDatabaseRestore::backUp(const QDateTime& time)
{
    const BackupOutcome outcome = DatabaseBackup::write(databaseFile(), kKey, backupFolder(), time);
    return outcome.ok ? outcome.file : QString();
}

// The copy goes into the same backup folder as the others, so that list() meets it among them. Its
// source lies in m_otherFolder and leaves the test database untouched.
QString TestDatabaseRestore::backupWithAnotherKey(const QDateTime& time)
{
    Configuration other = TestDatabase::configuration("sqlcipher");
    other.password = QStringLiteral("anotherkey");
    if (!databaseDamage::makeFilledDatabase(other, m_otherFolder.path(), 3))
        return QString();
    const BackupOutcome outcome = DatabaseBackup::write(
        QDir(m_otherFolder.path()).filePath("okdata.db"), other.password, backupFolder(), time);
    return outcome.ok ? outcome.file : QString();
}

// Four copies of different quality are taken a minute apart, and two of them are spoiled only
// afterwards, so the database they came from stays whole.
void TestDatabaseRestore::listTellsSoundBackupsFromBadOnes()
{
    QVERIFY(databaseDamage::makeFilledDatabase(TestDatabase::configuration("sqlcipher"),
                                               m_db->programFolder(), 200));
    const QString sound = backUp(kMonday);
    const QString otherKey = backupWithAnotherKey(kMonday.addSecs(60));
    const QString damaged = backUp(kMonday.addSecs(120));
    const QString truncated = backUp(kMonday.addSecs(180));
    QVERIFY(!sound.isEmpty() && !otherKey.isEmpty() && !damaged.isEmpty() && !truncated.isEmpty());
    // The overwritten page is not the first one, so the start of the file still fits the key. The
    // check has to read further than that to answer Damaged and not OtherKey.
    QVERIFY(databaseDamage::overwritePage(damaged, databaseDamage::customerTablePage + 3));
    QVERIFY(databaseDamage::truncateToHalf(truncated));
    // Neither a copy being made nor a file kept aside is taken for a backup.
    QVERIFY(writeFileBytes(QDir(backupFolder()).filePath(".okdata-backup-a1b2.tmp"), "x"));
    QVERIFY(writeFileBytes(QDir(backupFolder()).filePath("okdata-20240304-090000-替换前.db"), "x"));

    const QList<BackupEntry> entries = DatabaseRestore::list(backupFolder());
    // Six files lie in the folder and four are listed, newest first: the stamps run 09:03 for the
    // truncated one, then 09:02, 09:01, and 09:00 for the sound one.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0].file, truncated);
    QCOMPARE(entries[1].file, damaged);
    QCOMPARE(entries[2].file, otherKey);
    QCOMPARE(entries[3].file, sound);
    // The time is the one handed to backUp(), not the moment at which the test wrote the file.
    QCOMPARE(entries[3].time, kMonday);
    QCOMPARE(entries[3].size, QFileInfo(sound).size());
    QVERIFY(entries[0].size < entries[3].size);

    // list() is given no key and shows damaged files like any other; the verdict on the contents
    // comes from check().
    const BackupCheck soundCheck = DatabaseRestore::check(sound, kKey);
    QCOMPARE(soundCheck.state, State::Intact);
    // The 200 customers of makeFilledDatabase come on top of the two from init(). The categories
    // stay at two.
    QCOMPARE(soundCheck.customers, 202);
    QCOMPARE(soundCheck.categories, 2);
    QCOMPARE(DatabaseRestore::check(otherKey, kKey).state, State::OtherKey);
    QCOMPARE(DatabaseRestore::check(damaged, kKey).state, State::Damaged);
    QCOMPARE(DatabaseRestore::check(truncated, kKey).state, State::Damaged);
    // A path with no file has a state of its own, so that a backup which has gone is not reported
    // as a damaged one.
    QCOMPARE(DatabaseRestore::check(backupFolder() + "/gone.db", kKey).state, State::Missing);
}

// The backup holds two customers and the file it replaces holds four, so each count below shows
// which of the two files was read.
void TestDatabaseRestore::restoreBringsBackTheBackupAndKeepsTheReplacedFile()
{
    const QString tuesday = backUp(kTuesday);
    QVERIFY(!tuesday.isEmpty());
    QVERIFY(addCustomers({"王五", "赵六"}));
    // Restoring works on the file by its path and puts another in its place, so the test's own
    // connection is closed first, as in every test here that restores.
    m_db->database().close();

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, tuesday, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.customers, 2);
    QCOMPARE(outcome.categories, 2);

    QCOMPARE(hostNames(m_db->programFolder()), QStringList({"张三", "李四"}));
    // The file it replaced is the newest backup now, whole, with the customers it had.
    QCOMPARE(outcome.safetyBackup, QDir(backupFolder()).filePath("okdata-20240306-174530.db"));
    const BackupCheck kept = DatabaseRestore::check(outcome.safetyBackup, kKey);
    QCOMPARE(kept.state, State::Intact);
    QCOMPARE(kept.customers, 4);
    // kNow is later than kTuesday, so the copy kept by the restore must head the list, where a
    // user who regrets the restore finds it.
    QCOMPARE(DatabaseRestore::list(backupFolder()).first().file, outcome.safetyBackup);
    // No temporary copy is left beside the database.
    QCOMPARE(QDir(m_db->programFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"okdata.db"});
}

// A backup carries the ledger it had; one of a version before the ledger gets it, from its
// customer list, as it is opened after the restore.
void TestDatabaseRestore::restoredBackupBringsItsLedger_data()
{
    // Each expected entry is host name, kind and from_customer_list joined by bars. "张三|renewal|0"
    // was entered as a renewal; "李四|purchase|1" was made from the customer list.
    QTest::addColumn<bool>("older");
    QTest::addColumn<QStringList>("entries");
    // A single line is expected although there are two customers: the plain insert statements used
    // by init() write nothing into the ledger.
    QTest::newRow("with its ledger") << false << QStringList({"张三|renewal|0"});
    QTest::newRow("older, without one")
        << true << QStringList({"张三|purchase|1", "李四|purchase|1"});
}

// The renewal is written in both rows. In the older one it must not come back, because the backup
// is taken after the ledger was removed, and the entries are then built from the customers
// instead.
void TestDatabaseRestore::restoredBackupBringsItsLedger()
{
    QFETCH(bool, older);
    Database& db = m_db->database();
    LedgerEntry renewal;
    // Number 1 is 张三, the first customer that init() inserts.
    renewal.customerNumber = 1;
    renewal.kind = LedgerEntry::Kind::Renewal;
    renewal.receivedOn = QDate(2024, 3, 1);
    renewal.hostName = "张三";
    QVERIFY(Ledger(db).append(renewal));
    if (older)
        QVERIFY(m_db->makeFirstVersion());
    const QString tuesday = backUp(kTuesday);
    QVERIFY(!tuesday.isEmpty());
    QVERIFY(db.open(TestDatabase::configuration("sqlcipher"), m_db->programFolder()));
    // Empties the ledger of the file about to be replaced. Entries found after the restore can
    // then come only from the backup or from the step that brings it up to date, never from what
    // was there before.
    QVERIFY(db.execute({"delete from ledger_entries", {}}));
    db.close();

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, tuesday, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // It is this opening, not restore() itself, that brings an older file up to the current
    // version, so the ledger can be read only after it.
    QVERIFY(DatabaseRestore::reopen(db, TestDatabase::configuration("sqlcipher"),
                                    m_db->programFolder(), outcome, kTuesday));
    QCOMPARE(db.schemaVersion(), currentSchemaVersion());
    QStringList entries;
    Recordset rows = db.query({"select host_name, kind, from_customer_list from ledger_entries"
                               " order by entry_number",
                               {}});
    for (; !rows.atEnd(); rows.next())
        entries << QStringLiteral("%1|%2|%3")
                       .arg(rows.field(1).toDisplayText(), rows.field(2).toDisplayText(),
                            rows.field(3).toDisplayText());
    rows.close();
    QTEST(entries, "entries");
}

// With its first page spoiled the current file no longer opens with the key, so no ordinary backup
// can be made of it. The restore must still go through, and must keep the unreadable file byte for
// byte.
void TestDatabaseRestore::restoreOverADamagedDatabaseKeepsItsBytes()
{
    QVERIFY(databaseDamage::makeFilledDatabase(TestDatabase::configuration("sqlcipher"),
                                               m_db->programFolder(), 200));
    const QString monday = backUp(kMonday);
    QVERIFY(!monday.isEmpty());
    m_db->database().close();
    QVERIFY(databaseDamage::overwritePage(databaseFile(), 1));
    const QByteArray damaged = readFileBytes(databaseFile());

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, monday, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(hostNames(m_db->programFolder()).size(), 202);
    // The ending of the name marks a raw copy of the replaced file. A readable one would be kept
    // as okdata-20240306-174530.db; with this ending, list() does not offer it as a backup.
    QCOMPARE(QFileInfo(outcome.safetyBackup).fileName(),
             QString("okdata-20240306-174530-替换前.db"));
    QCOMPARE(readFileBytes(outcome.safetyBackup), damaged);
}

// In the first three rows the chosen backup is at fault. In the last it is sound, and the refusal
// comes from having nowhere to keep the current file. Each reason is only a part of the message,
// compared with contains().
void TestDatabaseRestore::refusedRestoreChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged backup") << "damaged"
                                    << "已经损坏";
    QTest::newRow("backup with another key") << "other key"
                                             << "密码不同";
    QTest::newRow("backup gone") << "gone"
                                 << "找不到";
    QTest::newRow("current file cannot be backed up") << "no backup folder"
                                                      << "恢复之前要先备份现在的数据库";
}

// Every row starts with a sound backup and then spoils one thing, so the refusal has one cause
// only.
void TestDatabaseRestore::refusedRestoreChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(databaseDamage::makeFilledDatabase(TestDatabase::configuration("sqlcipher"),
                                               m_db->programFolder(), 200));
    QString backup = backUp(kMonday);
    QVERIFY(!backup.isEmpty());
    QString folder = backupFolder();
    if (kind == "damaged") {
        QVERIFY(databaseDamage::overwritePage(backup, databaseDamage::customerTablePage));
    } else if (kind == "other key") {
        // Both copies are stamped kMonday, so the first makes room and the folder holds just the
        // one with the other key.
        QVERIFY(QFile::remove(backup));
        backup = backupWithAnotherKey(kMonday);
    } else if (kind == "gone") {
        QVERIFY(QFile::remove(backup));
    } else {
        // A folder below a plain file can never be made, whoever runs the tests.
        QVERIFY(writeFileBytes(QDir(m_db->programFolder()).filePath("占位"), "x"));
        folder = QDir(m_db->programFolder()).filePath("占位/备份");
    }
    // Makes the current file differ from the backup, so that a restore which went through after
    // all would show in the comparison of bytes.
    QVERIFY(addCustomers({"王五"}));
    m_db->database().close();
    const QByteArray before = readFileBytes(databaseFile());
    // Listed after the backup was spoiled and with hidden files included, because the temporary
    // copies have names that begin with a dot.
    const QStringList backupsBefore = QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden);

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, backup, folder, kNow);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    // The message may be shown to anyone at the screen, so the password must not be in it.
    QVERIFY(!outcome.error.contains(kKey));
    QCOMPARE(readFileBytes(databaseFile()), before);
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), backupsBefore);
    QCOMPARE(QDir(m_db->programFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"okdata.db"})
                 + (kind == "no backup folder" ? QStringList{"占位"} : QStringList{}));
}

void TestDatabaseRestore::restoredFileIsSharedAsTheOneReplaced_data()
{
    // The mode is written in octal, as for chmod: 0660 lets the group read and write, 0640 lets it
    // only read.
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("file shared with its group") << false << 0660 << false;
    QTest::newRow("link into a shared folder") << true << 0640 << false;
    QTest::newRow("file of another user") << false << 0664 << true;
}

// The replacing file is a new one and would by itself get the owner and mode of whoever runs the
// restore. The test sets them on the old file and expects to find them on the new one.
void TestDatabaseRestore::restoredFileIsSharedAsTheOneReplaced()
{
    QFETCH(bool, throughLink);
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    // Only root may give a file away, so the row is skipped for others before anything is set up.
    if (otherOwner && geteuid() != 0)
        QSKIP("only the administrator gives a file to another user");
    const QString tuesday = backUp(kTuesday);
    QVERIFY(!tuesday.isEmpty());
    QVERIFY(addCustomers({"王五"}));
    m_db->database().close();

    // The seats reach the file in a shared folder through a link beside the program.
    QTemporaryDir shared;
    QString file = databaseFile();
    if (throughLink) {
        file = QDir(shared.path()).filePath("okdata.db");
        QVERIFY(QFile::rename(databaseFile(), file));
        QVERIFY(QFile::link(file, databaseFile()));
    }
    // The name of the file itself, not of the link, so the mode and owner below are those of the
    // shared database.
    const QByteArray name = QFile::encodeName(file);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    if (otherOwner)
        QCOMPARE(::chown(name.constData(), 4321, 4321), 0);

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, tuesday, backupFolder(), kNow);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    if (throughLink) {
        // Renaming a copy onto the link's own path would have left a plain file here, and the
        // other seats would go on using the old database.
        QVERIFY(QFileInfo(databaseFile()).isSymbolicLink());
        QCOMPARE(QFileInfo(databaseFile()).symLinkTarget(), file);
    }
    QCOMPARE(EncryptedFile::read(file, kKey).hostNames, QStringList({"张三", "李四"}));
    QCOMPARE(EncryptedFile::read(outcome.safetyBackup, kKey).customers, 3);
    struct stat restored;
    QCOMPARE(::stat(name.constData(), &restored), 0);
    // st_mode also holds the type of the file; the mask leaves the permission bits, so 0100640
    // becomes 0640.
    QCOMPARE(int(restored.st_mode & 07777), mode);
    if (otherOwner) {
        QCOMPARE(int(restored.st_uid), 4321);
        QCOMPARE(int(restored.st_gid), 4321);
    }
    // The copy went beside the file itself and took its place: nothing is left over.
    QCOMPARE(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"okdata.db"});
}

void TestDatabaseRestore::linkIntoAFolderThatCannotBeWrittenChangesNothing()
{
    const QString monday = backUp(kMonday);
    QVERIFY(!monday.isEmpty());
    QVERIFY(addCustomers({"王五"}));
    m_db->database().close();
    QTemporaryDir shared;
    const QString file = QDir(shared.path()).filePath("okdata.db");
    QVERIFY(QFile::rename(databaseFile(), file));
    QVERIFY(QFile::link(file, databaseFile()));
    const QByteArray before = readFileBytes(file);
    const QStringList backupsBefore = QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden);

    // The folder can still be entered and the database read, but no new file can be made beside
    // it, which is where the restore puts its copy.
    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    RestoreOutcome outcome;
    {
        // Permission bits alone do not hold back root. The object lives in a block of its own so
        // that it covers the restore and nothing after it; the outcome is declared outside to
        // outlast it.
        PermissionsObeyed obeyed;
        outcome = DatabaseRestore::restore(databaseFile(), kKey, monday, backupFolder(), kNow);
    }
    // Given back before the first check: a failing QVERIFY leaves the function at once, and the
    // temporary folder could not then be emptied.
    QFile::setPermissions(shared.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Not a private copy beside the program in the link's place: nothing at all.
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains("无法在那个文件夹写入")
                 && outcome.error.contains(QDir::toNativeSeparators(file)),
             qPrintable(outcome.error));
    QVERIFY(QFileInfo(databaseFile()).isSymbolicLink());
    QCOMPARE(readFileBytes(file), before);
    // Not even a safety backup of the current file is left behind by the refused restore.
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), backupsBefore);
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"okdata.db"});
}

void TestDatabaseRestore::copiesAbandonedByAKilledRestoreAreSwept_data()
{
    // Both ways are tested because the leftovers lie beside the database, where a seat that only
    // makes backups would otherwise keep them for good.
    QTest::addColumn<bool>("byRestore");
    QTest::newRow("by the next restore") << true;
    QTest::newRow("by the next backup") << false;
}

void TestDatabaseRestore::copiesAbandonedByAKilledRestoreAreSwept()
{
    QFETCH(bool, byRestore);
    const QString monday = backUp(kMonday);
    QVERIFY(!monday.isEmpty());
    m_db->database().close();
    // What a restore killed half way leaves beside the database, and a fresh copy that a
    // restore at another seat may be writing this very moment.
    const QDir folder(m_db->programFolder());
    // A killed restore can leave the journal of its copy as well as the copy, so both names have
    // to be swept.
    const QStringList abandoned{".okdata-restore-aB3xYz.tmp", ".okdata-restore-aB3xYz.tmp-journal"};
    const QString running = ".okdata-restore-Qw12Er.tmp";
    for (const QString& name : abandoned + QStringList{running}) {
        QFile file(folder.filePath(name));
        // The bytes are flushed before the time is set. Left in the buffer, they would be written
        // as the file closes and make it look new again.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("copy") == 4 && file.flush());
        // The age is what tells the files apart: the abandoned ones are set back 7200 seconds, two
        // hours, while the running one keeps the present time and must survive.
        if (name != running)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                     QFileDevice::FileModificationTime));
    }

    if (byRestore) {
        const RestoreOutcome outcome =
            DatabaseRestore::restore(databaseFile(), kKey, monday, backupFolder(), kNow);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
    } else {
        QVERIFY(!backUp(kTuesday).isEmpty());
    }

    // The backups lie in a folder of their own and are not listed here. What remains is the fresh
    // copy and the database, with no temporary file of this restore either.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList({running, "okdata.db"}));
}

void TestDatabaseRestore::hostileBackupIsRefusedUnrun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("oldFormat");
    // Each kind is given to hostileFile::make(), which alters the backup, and to reasonFor(),
    // which names the text expected in the refusal. A new kind needs both.
    for (const char* kind : {"trigger", "endless view", "view", "extra table", "other columns",
                             "extra index", "padded"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << false;
    QTest::newRow("trigger in a backup of the old format") << QStringLiteral("trigger") << true;
}

void TestDatabaseRestore::hostileBackupIsRefusedUnrun()
{
    QFETCH(QString, kind);
    QFETCH(bool, oldFormat);
    const QString backup = backUp(kMonday);
    QVERIFY(!backup.isEmpty());
    if (oldFormat)
        QVERIFY(oldFormatFile::rewrite(backup, kKey));
    QVERIFY(hostileFile::make(kind, backup, kKey, oldFormat));
    // Taken after the alteration: checking and restoring must leave the backup itself as they
    // found it, too.
    const QByteArray hostile = readFileBytes(backup);
    QVERIFY(addCustomers({"王五"}));
    m_db->database().close();
    const QByteArray before = readFileBytes(databaseFile());

    const BackupCheck found = DatabaseRestore::check(backup, kKey);
    QCOMPARE(found.state, State::Damaged);
    // Being called damaged is not enough; the reason must fit the kind, or a file refused for some
    // other fault would pass the test.
    QVERIFY2(found.reason.contains(hostileFile::reasonFor(kind)), qPrintable(found.reason));

    const RestoreOutcome outcome =
        DatabaseRestore::restore(databaseFile(), kKey, backup, backupFolder(), kNow);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains("已经损坏") && outcome.error.contains(found.reason),
             qPrintable(outcome.error));
    QCOMPARE(readFileBytes(databaseFile()), before);
    QCOMPARE(readFileBytes(backup), hostile);
    // The count is still one: the refusal came without a safety backup being left, and the altered
    // file stays in the list, which does not judge contents.
    QCOMPARE(DatabaseRestore::list(backupFolder()).size(), 1);
    QCOMPARE(hostNames(m_db->programFolder()), QStringList({"张三", "李四", "王五"}));
}

// The window that checks a large backup is closed in the middle of it: the statement running
// ends, not only the list of backups.
void TestDatabaseRestore::stoppedCheckEndsInTheMiddle()
{
    QVERIFY(databaseDamage::makeFilledDatabase(TestDatabase::configuration("sqlcipher"),
                                               m_db->programFolder(), 3000));
    const QString backup = backUp(kMonday);
    QVERIFY(!backup.isEmpty());
    // The flag is already set when the first check begins, so the result does not hang on timing.
    // It is atomic so that one thread can set it while another is checking.
    std::atomic<bool> stop = true;
    QVERIFY(DatabaseRestore::check(backup, kKey, &stop).state != State::Intact);
    stop = false;
    // The same file passes once the flag is cleared, which shows that the first answer came from
    // the flag and not from the backup.
    QCOMPARE(DatabaseRestore::check(backup, kKey, &stop).state, State::Intact);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabaseRestore)
#include "tst_databaserestore.moc"
