// The program saving customers in processes of its own (tests/helpers/saver.cpp): killed at
// random moments, and two copies saving into one database at once. After each run the file
// must pass the engine's integrity check and hold every save the program acknowledged, once.
#include "ReliabilityTally.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

namespace {

// What one saving process said it did.
struct SaveLog {
    QStringList added;              // acknowledged adds, in order
    QString pendingAdd;             // announced but not acknowledged
    QHash<QString, QString> phones; // customer number -> last acknowledged phone
    QHash<QString, QString> pendingPhones;
    QStringList boxes;
    int modified = 0;

    void take(const QString& line)
    {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == "pending" && words.value(1) == "add") {
            pendingAdd = words.value(2);
        } else if (words.value(0) == "added") {
            added << words.value(1);
            pendingAdd.clear();
        } else if (words.value(0) == "pending" && words.value(1) == "modify") {
            pendingPhones[words.value(2)] = words.value(3);
        } else if (words.value(0) == "modified") {
            phones[words.value(1)] = words.value(2);
            pendingPhones.remove(words.value(1));
            ++modified;
        } else if (words.value(0) == "box") {
            boxes << line.mid(4);
        }
    }
};

class Saver {
public:
    Saver(const QString& folder, const QString& prefix, int adds)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral(SAVER_PROGRAM),
            {folder, QDir(folder).filePath("work-" + prefix), prefix, QString::number(adds)});
    }
    ~Saver()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Reads what is there without waiting.
    void readAvailable()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            log.take(QString::fromUtf8(m_buffer.left(end)));
            m_buffer.remove(0, end + 1);
        }
    }
    void waitForAdds(int adds, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (log.added.size() < adds && m_process.state() != QProcess::NotRunning
               && !deadline.hasExpired()) {
            m_process.waitForReadyRead(50);
            readAvailable();
        }
    }
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
        readAvailable();
    }
    bool finish(int timeoutMs)
    {
        const bool finished = m_process.waitForFinished(timeoutMs);
        readAvailable();
        return finished && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

    SaveLog log;

private:
    QProcess m_process;
    QByteArray m_buffer;
};

QString integrity(Database& db)
{
    Recordset result = db.query({QStringLiteral("PRAGMA integrity_check"), {}});
    return result.isOpen() ? result.field(1).toDisplayText() : QStringLiteral("(no result)");
}

qint64 rowsNamed(Database& db, const QString& name)
{
    return db.count({QStringLiteral("select count(*) from khxx where xm = ?"), {Value::text(name)}})
        .value_or(-1);
}

} // namespace

class TestSavingProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { m_tally.print(); }
    void killedWhileSavingLosesNothing();
    void twoCopiesAddAtOnce();

private:
    ReliabilityTally m_tally;
};

void TestSavingProcesses::killedWhileSavingLosesNothing()
{
    QTemporaryDir folder;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("random kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    const Configuration configuration = Configuration::load(folder.path());
    // Made first, as a first start would after its password was chosen: a copy started on an
    // empty folder waits in that choice and never saves, and waiting for its saves cost the
    // whole timeout.
    {
        Database db;
        QVERIFY2(db.open(configuration, folder.path()), qPrintable(db.openError()));
    }

    QStringList acknowledged;
    QHash<QString, QString> phones;
    int modifies = 0;
    int killedMidSave = 0;
    constexpr int kills = 24;
    for (int run = 0; run < kills; ++run) {
        // Some runs die before their first save, some during start-up, most while saving.
        Saver saver(folder.path(), QStringLiteral("r%1").arg(run), 0);
        saver.waitForAdds(int(random.bounded(4)), 20000);
        QTest::qSleep(int(random.bounded(400)));
        saver.killHard();
        const SaveLog& log = saver.log;
        QVERIFY2(log.boxes.isEmpty(), qPrintable(log.boxes.join('\n')));
        acknowledged += log.added;
        modifies += log.modified;
        killedMidSave += !log.pendingAdd.isEmpty() || !log.pendingPhones.isEmpty() ? 1 : 0;
        for (auto it = log.phones.cbegin(); it != log.phones.cend(); ++it)
            phones[it.key()] = it.value();

        Database db;
        QVERIFY2(db.open(configuration, folder.path()), qPrintable(db.openError()));
        QCOMPARE(integrity(db), QString("ok"));
        int lost = 0;
        for (const QString& name : std::as_const(acknowledged))
            lost += rowsNamed(db, name) == 1 ? 0 : 1;
        m_tally.add(QStringLiteral("crash: SIGKILL at a random moment while adding and modifying"),
                    1, lost == 0 ? 1 : 0, lost);
        QCOMPARE(lost, 0);
        // A save the kill interrupted is there once or not at all; nothing else is there.
        const qint64 interrupted = log.pendingAdd.isEmpty() ? 0 : rowsNamed(db, log.pendingAdd);
        QVERIFY(interrupted == 0 || interrupted == 1);
        if (interrupted == 1)
            acknowledged << log.pendingAdd;
        QCOMPARE(db.count(db.statements().countCustomers()), acknowledged.size());
        // A modify is either in or not; never half of one, never an older value.
        for (auto it = phones.cbegin(); it != phones.cend(); ++it) {
            Recordset row = db.query(db.statements().selectCustomer(it.key().toLongLong()));
            const QString stored = row.field("dh").toDisplayText();
            const QString pending = log.pendingPhones.value(it.key());
            QVERIFY2(stored == it.value() || stored == pending,
                     qPrintable(QString("customer %1 has phone %2, acknowledged %3")
                                    .arg(it.key(), stored, it.value())));
            phones[it.key()] = stored;
        }
    }
    qInfo("%d kills, %d of them between a click on save and its acknowledgement; %lld customers "
          "and %d modifies acknowledged",
          kills, killedMidSave, qint64(acknowledged.size()), modifies);
    QVERIFY2(acknowledged.size() >= kills, "too few saves to show anything");
}

void TestSavingProcesses::twoCopiesAddAtOnce()
{
    QTemporaryDir folder;
    constexpr int adds = 12;
    // Created first, so both copies start on the same file.
    {
        Database db;
        QVERIFY(db.open(Configuration::load(folder.path()), folder.path()));
    }
    Saver first(folder.path(), QStringLiteral("a"), adds);
    Saver second(folder.path(), QStringLiteral("b"), adds);
    const bool firstFinished = first.finish(120000);
    const bool secondFinished = second.finish(120000);
    QVERIFY2(first.log.boxes.isEmpty(), qPrintable(first.log.boxes.join('\n')));
    QVERIFY2(second.log.boxes.isEmpty(), qPrintable(second.log.boxes.join('\n')));
    QVERIFY(firstFinished && secondFinished);

    Database db;
    QVERIFY(db.open(Configuration::load(folder.path()), folder.path()));
    QCOMPARE(integrity(db), QString("ok"));
    int lost = 0;
    for (const QStringList& added : {first.log.added, second.log.added})
        for (const QString& name : added)
            lost += rowsNamed(db, name) == 1 ? 0 : 1;
    const int tried = int(first.log.added.size() + second.log.added.size());
    m_tally.add(QStringLiteral("two copies adding into one database at once (each add a case)"),
                tried, tried - lost, lost);
    QCOMPARE(tried, 2 * adds);
    QCOMPARE(lost, 0);
    QCOMPARE(db.count(db.statements().countCustomers()), 2 * adds);
}

QTEST_GUILESS_MAIN(TestSavingProcesses)
#include "tst_savingprocesses.moc"
