// A database file of SQLCipher 3's format, as every earlier version of the program wrote it, is
// upgraded to the current format the first time it is opened: every field the same, the original
// kept beside it as it was, and nothing written at all when the password is wrong or the
// upgrade cannot finish.
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "HostileFile.h"
#include "OldFormatFile.h"
#include "PermissionsObeyed.h"
#include "TestDatabase.h"

#include "db/Customers.h"
#include "db/Database.h"
#include "db/safety/DatabaseRestore.h"
#include "os/Configuration.h"

#include <QDir>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKey = QString::fromLatin1(TestDatabase::password);

// Every row of both tables and the numbering, as text, read in the given format.
QStringList dump(const QString& path, bool compatible)
{
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, kKey.toUtf8().constData(), int(kKey.toUtf8().size()));
    if (compatible)
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    for (const char* sql : {"select * from khxx order by bh", "select * from lb order by bh",
                            "select * from sqlite_sequence order by name"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            rows << QStringLiteral("unreadable: %1").arg(QLatin1String(sql));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList fields;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                fields << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
            rows << fields.join(QLatin1Char('|'));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

CustomerRecord customer(const QString& hostName, const QString& category)
{
    CustomerRecord c;
    c.hostName = hostName;
    c.phone = QStringLiteral("13800138000");
    c.qq = QStringLiteral("旺旺：小张");
    c.email = QStringLiteral("张@例子.中国");
    c.domain = QStringLiteral("www.例子.中国");
    c.category = category;
    c.purchaseDate = QDate(2013, 4, 7);
    c.expiry = QDate(2027, 1, 31);
    c.price = QStringLiteral("1,200.50");
    c.cost = QStringLiteral("800");
    c.profit = QStringLiteral("400.5");
    return c;
}

} // namespace

class TestDatabaseUpgrade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void oldFileIsUpgradedOnceAndKept();
    void lockLeftEmptyByAKilledCopyIsTakenOver();
    void fileReachedThroughALinkIsUpgradedWhereItIs();
    void linkIntoAFolderThatCannotBeWrittenChangesNothing();
    void wrongPasswordChangesNothing();
    void failedUpgradeChangesNothing();
    void foreignOldFileIsLeftAsItIs_data();
    void foreignOldFileIsLeftAsItIs();
    void oldBackupIsRestoredAndUpgraded();

private:
    QString file() const { return QDir(m_folder->path()).filePath(QStringLiteral("okdata.db")); }
    Configuration configuration(const QString& key) const;
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_before;
    QByteArray m_bytes;
};

Configuration TestDatabaseUpgrade::configuration(const QString& key) const
{
    Configuration keyed = TestDatabase::configuration(QStringLiteral("sqlcipher"));
    keyed.password = key;
    return keyed;
}

QStringList TestDatabaseUpgrade::folderEntries() const
{
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A file of the old format with Chinese customers and categories, one customer deleted so that
// the numbering runs past the rows left.
void TestDatabaseUpgrade::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    Database db;
    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));
    for (const QString& category : {QStringLiteral("虚拟主机"), QStringLiteral("企业邮局")})
        QVERIFY(db.execute(db.statements().insertCategory(category)));
    for (const QString& name :
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        QVERIFY(
            db.execute(db.statements().insertCustomer(customer(name, QStringLiteral("企业邮局")))));
    QVERIFY(db.execute({QStringLiteral("delete from khxx where xm = '王五'"), {}}));
    db.close();
    QVERIFY(oldFormatFile::rewrite(file(), kKey));
    m_before = dump(file(), /*compatible=*/true);
    QCOMPARE(m_before.size(), 2 + 2 + 2);
    m_bytes = readFileBytes(file());
    QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup));
}

void TestDatabaseUpgrade::oldFileIsUpgradedOnceAndKept()
{
    Database db;
    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));

    const QString kept = QDir(m_folder->path())
                             .filePath(QStringLiteral("okdata-sqlcipher3-%1.db")
                                           .arg(QDate::currentDate().toString("yyyyMMdd")));
    QVERIFY2(db.upgradeNotice().contains(QDir::toNativeSeparators(kept)),
             qPrintable(db.upgradeNotice()));
    QCOMPARE(dump(file(), /*compatible=*/false), m_before);
    QCOMPARE(readFileBytes(kept), m_bytes);
    QCOMPARE(dump(kept, /*compatible=*/true), m_before);
    QCOMPARE(folderEntries(), (QStringList{QFileInfo(kept).fileName(), "okdata.db"}));
    // A group sharing the folder keeps its access.
    QCOMPARE(QFileInfo(file()).permissions(), QFileInfo(kept).permissions());

    // The numbering goes on where it stood: 王五's number is not given out again.
    QVERIFY(db.execute(db.statements().insertCustomer(customer("赵六", "虚拟主机"))));
    QCOMPARE(db.query({QStringLiteral("select max(bh) from khxx"), {}}).field(1).toCount(), 4);

    // Once: the next start opens the upgraded file as it is.
    db.close();
    QVERIFY(db.open(configuration(kKey), m_folder->path()));
    QVERIFY(db.upgradeNotice().isEmpty());
    QCOMPARE(folderEntries().size(), 2);
}

// A copy killed between making the upgrade's lock file and writing into it leaves the file
// empty; the next start takes it over instead of waiting for a copy that is gone.
void TestDatabaseUpgrade::lockLeftEmptyByAKilledCopyIsTakenOver()
{
    QFile lock(QDir(m_folder->path()).filePath(QStringLiteral(".okdata-upgrade.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime));
    lock.close();

    QElapsedTimer timer;
    timer.start();
    Database db;
    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));
    QVERIFY(timer.elapsed() < 30000);
    QCOMPARE(dump(file(), /*compatible=*/false), m_before);
    QVERIFY(!lock.exists());
}

void TestDatabaseUpgrade::fileReachedThroughALinkIsUpgradedWhereItIs()
{
    // The seats reach the file in a shared folder through a link beside the program.
    QTemporaryDir shared;
    const QString target = QDir(shared.path()).filePath(QStringLiteral("okdata.db"));
    QVERIFY(QFile::rename(file(), target));
    QVERIFY(QFile::link(target, file()));
    const QByteArray name = QFile::encodeName(target);
    const bool giveAway = geteuid() == 0; // only the administrator gives a file to another user
    if (giveAway)
        QCOMPARE(::chown(name.constData(), 4321, 4321), 0);

    Database db;
    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));

    const QString kept = QDir(shared.path())
                             .filePath(QStringLiteral("okdata-sqlcipher3-%1.db")
                                           .arg(QDate::currentDate().toString("yyyyMMdd")));
    QVERIFY2(db.upgradeNotice().contains(QDir::toNativeSeparators(kept)),
             qPrintable(db.upgradeNotice()));
    db.close();
    QVERIFY(QFileInfo(file()).isSymbolicLink());
    QCOMPARE(QFileInfo(file()).symLinkTarget(), target);
    QCOMPARE(folderEntries(), QStringList{"okdata.db"});
    QCOMPARE(dump(target, /*compatible=*/false), m_before);
    // The original is kept as the file itself, not as a second name of the link.
    QVERIFY(!QFileInfo(kept).isSymbolicLink());
    QCOMPARE(readFileBytes(kept), m_bytes);
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QFileInfo(kept).fileName(), "okdata.db"}));
    struct stat upgraded;
    QCOMPARE(::stat(name.constData(), &upgraded), 0);
    QCOMPARE(int(upgraded.st_mode & 07777), 0660);
    if (giveAway) {
        QCOMPARE(int(upgraded.st_uid), 4321);
        QCOMPARE(int(upgraded.st_gid), 4321);
    }
}

void TestDatabaseUpgrade::linkIntoAFolderThatCannotBeWrittenChangesNothing()
{
    QTemporaryDir shared;
    const QString target = QDir(shared.path()).filePath(QStringLiteral("okdata.db"));
    QVERIFY(QFile::rename(file(), target));
    QVERIFY(QFile::link(target, file()));

    QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    Database db;
    bool opened = false;
    {
        PermissionsObeyed obeyed;
        opened = db.open(configuration(kKey), m_folder->path());
    }
    QFile::setPermissions(shared.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Not an upgraded private copy beside the program in the link's place: nothing at all.
    QVERIFY(!opened);
    QVERIFY2(db.openError().contains(QStringLiteral("无法在那个文件夹写入")),
             qPrintable(db.openError()));
    QVERIFY(QFileInfo(file()).isSymbolicLink());
    QCOMPARE(readFileBytes(target), m_bytes);
    QCOMPARE(folderEntries(), QStringList{"okdata.db"});
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"okdata.db"});
}

void TestDatabaseUpgrade::wrongPasswordChangesNothing()
{
    Database db;
    QVERIFY(!db.open(configuration(QStringLiteral("wrong")), m_folder->path()));

    QVERIFY(db.keyRejected());
    QVERIFY2(db.openError().contains(QStringLiteral("数据库密码错误")), qPrintable(db.openError()));
    QCOMPARE(readFileBytes(file()), m_bytes);
    QCOMPARE(folderEntries(), QStringList{"okdata.db"});
}

void TestDatabaseUpgrade::failedUpgradeChangesNothing()
{
    Database db;
    {
        // The new file cannot be written whole, as on a full disk.
        const FileSizeLimit limit(m_bytes.size() / 2);
        QVERIFY(limit.isSet());
        QVERIFY(!db.open(configuration(kKey), m_folder->path()));
    }
    QVERIFY(!db.keyRejected());
    QVERIFY2(db.openError().contains(QStringLiteral("原来的文件没有任何改动")),
             qPrintable(db.openError()));
    QCOMPARE(readFileBytes(file()), m_bytes);
    QCOMPARE(folderEntries(), QStringList{"okdata.db"});

    // With room again, the next start upgrades it.
    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));
    QVERIFY(!db.upgradeNotice().isEmpty());
    QCOMPARE(dump(file(), /*compatible=*/false), m_before);
}

void TestDatabaseUpgrade::foreignOldFileIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"trigger", "extra table", "other columns"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The upgrade would copy a trigger or a table of another program into the new file, where the
// program would run it or keep it; such a file is not upgraded, and not touched. (A view in the
// place of a table is refused before, as a table missing.)
void TestDatabaseUpgrade::foreignOldFileIsLeftAsItIs()
{
    QFETCH(QString, kind);
    QVERIFY(hostileFile::make(kind, file(), kKey, /*compatible=*/true));
    const QByteArray hostile = readFileBytes(file());

    Database db;
    QVERIFY(!db.open(configuration(kKey), m_folder->path()));
    QVERIFY(!db.keyRejected());
    QVERIFY2(db.openError().contains(hostileFile::reasonFor(kind))
                 && db.openError().contains(QStringLiteral("原来的文件没有任何改动")),
             qPrintable(db.openError()));
    QCOMPARE(readFileBytes(file()), hostile);
    QCOMPARE(folderEntries(), QStringList{"okdata.db"});
}

void TestDatabaseUpgrade::oldBackupIsRestoredAndUpgraded()
{
    // The old file becomes a backup, and the database a new one with no customer.
    const QString backups = QDir(m_folder->path()).filePath(QStringLiteral("备份"));
    const QString backup = QDir(backups).filePath(QStringLiteral("okdata-20240305-143000.db"));
    QVERIFY(QDir().mkpath(backups));
    QVERIFY(QFile::rename(file(), backup));
    Database db;
    QVERIFY(db.open(configuration(kKey), m_folder->path()));
    db.close();

    const BackupCheck check = DatabaseRestore::check(backup, kKey);
    QCOMPARE(int(check.state), int(BackupCheck::State::Intact));
    QCOMPARE(check.customers, 2);
    QCOMPARE(check.categories, 2);
    const RestoreOutcome outcome =
        DatabaseRestore::restore(file(), kKey, backup, backups, QDateTime::currentDateTime());
    QVERIFY2(outcome.ok, qPrintable(outcome.error));

    QVERIFY2(db.open(configuration(kKey), m_folder->path()), qPrintable(db.openError()));
    QVERIFY(!db.upgradeNotice().isEmpty());
    QCOMPARE(dump(file(), /*compatible=*/false), m_before);
    QCOMPARE(readFileBytes(backup), m_bytes);
}

QTEST_GUILESS_MAIN(TestDatabaseUpgrade)
#include "tst_databaseupgrade.moc"
